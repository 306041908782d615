// What every fuzz harness shares: default limits, content blocks and fatal conditions.
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/message_box.h"

namespace {
volatile uint8_t touched;

[[noreturn]] void throwFatal(const char*, const char*) {
    throw FatalCondition{};
}

// The argument with its corpus folder, input file or artifact prefix made absolute, so that a
// harness may change the current folder (readers that take names in it) without losing them.
std::string absoluteArgument(const std::string& arg) {
    std::error_code error;
    auto absolute = [&](const std::string& path) {
        const std::filesystem::path made = std::filesystem::absolute(path, error);
        return error || path.empty() ? path : made.string();
    };
    if (arg.empty()) return arg;
    if (arg[0] != '-') return absolute(arg);
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
        const size_t length = std::strlen(flag);
        if (arg.compare(0, length, flag) == 0) return flag + absolute(arg.substr(length));
    }
    return arg;
}
}  // namespace

// libFuzzer calls this before it reads its flags: the limits the game can afford per input
// come first, so that flags given on the command line still override them. A reader that
// needs more memory or time than this for one file is a finding, not a slow run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> given;
    static std::vector<char*> args;
    static char rss[] = "-rss_limit_mb=512";
    static char malloc[] = "-malloc_limit_mb=512";
    static char timeout[] = "-timeout=2";
    for (int i = 1; i < *argc; ++i) given.push_back(absoluteArgument((*argv)[i]));
    args.assign(*argv, *argv + 1);
    args.insert(args.end(), {rss, malloc, timeout});
    for (std::string& arg : given) args.push_back(arg.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    setFatalErrorHandler(throwFatal);
    return 0;
}

// A smaller quarantine of freed memory than AddressSanitizer's 256 MB, so that the 512 MB limit
// measures the reader, not the sanitizer.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

char* contentBlock(const uint8_t* data, size_t size) {
    auto* block = static_cast<char*>(std::malloc(size + 1));
    if (size) std::memcpy(block, data, size);
    block[size] = 0;
    return block;
}

void check(bool condition, const char* file, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

void touch(const void* bytes, size_t size) {
    const auto* p = static_cast<const volatile uint8_t*>(bytes);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + p[i]);
    touched = sum;
}

namespace {
// Removed with everything in it when the process ends normally.
struct ScratchFolder {
    std::string path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

const std::string& scratchFolder() {
    static const ScratchFolder folder = [] {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "tr2-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return ScratchFolder{pattern};
    }();
    return folder.path;
}

bool writeWholeFile(const std::string& path, const void* bytes, size_t size) {
    // A new file rather than a truncated one: ext4 flushes a file truncated and rewritten when
    // it is closed, which costs milliseconds per input.
    std::remove(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
