// Whole-file reading and writing for tr2tool commands.
#include "tools/tr2tool/tool_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

bool readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
    std::error_code error;
    // Directories and other non-regular paths are refused before opening.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Read straight into a buffer of the size the file has now (a large document would
    // otherwise be copied again at every doubling), then on in chunks should it have grown.
    const uintmax_t expected = std::filesystem::file_size(path, error);
    // If the size cannot be read, the buffer starts empty and the chunk loop below reads the whole
    // file.
    bytes->assign(error ? 0 : static_cast<size_t>(expected), 0);
    const size_t first = bytes->empty() ? 0 : std::fread(bytes->data(), 1, bytes->size(), file);
    // Drops the tail if the file shrank after its size was taken: 100 bytes expected and 80 read
    // leaves 80.
    bytes->resize(first);
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    // Only a stream error counts as failure; reaching end of file ends the loops normally.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool writeWholeFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // A size of 0 skips fwrite and leaves an empty file created.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // A failed close also removes the file, since buffered bytes may not have reached it.
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool writeNewFile(const std::filesystem::path& path, const void* data, size_t size) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        // An interrupted write is retried; a zero or failed write stops the loop, and the
        // shortfall then removes the file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || done != size) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool replaceFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::filesystem::path temp = path;
    // The temporary name is like "icon.psd.tmp1234", the process id keeping two runs at once from
    // sharing one temporary file.
    temp += ".tmp" + std::to_string(getpid());
    if (!writeWholeFile(temp, data, size)) return false;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}
