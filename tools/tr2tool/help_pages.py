#!/usr/bin/env python3
"""Reads tr2tool's own help pages and writes what is made from them: the COMMANDS section of the
manual page (a help2man include file) and the bash completion. A new command gets both from its
--help page alone.

usage: help_pages.py TR2TOOL MANUAL_INCLUDE COMPLETION
"""
import re
import subprocess
import sys

# Words in a usage line or an option's value that stand for a folder, and for an archive.
FOLDER_WORDS = {"DIR", "FOLDER", "OUTDIR"}
ARCHIVE_WORDS = {"ARCHIVE", "ARCHIVE..."}


def help_of(tool, *args):
    return subprocess.run([tool, *args, "--help"], check=True, capture_output=True, text=True).stdout


def command_names(tool):
    """The commands listed under "commands:" in `tr2tool --help`, in their order."""
    names, listing = [], False
    for line in help_of(tool).splitlines():
        if line.strip() == "commands:":
            listing = True
        elif listing:
            m = re.match(r"^  (\S+)\s", line)
            if not m:
                break
            names.append(m.group(1))
    return names


def section(page, title):
    """The lines under "title:" up to the next blank line."""
    lines, inside = [], False
    for line in page.splitlines():
        if line.strip() == title + ":":
            inside = True
        elif inside:
            if not line.strip():
                break
            lines.append(line)
    return lines


def usage_lines(page):
    return [l.split("tr2tool", 1)[1].split() for l in page.splitlines()
            if re.match(r"^(usage:)?\s+tr2tool\s|^usage: tr2tool\s", l)]


def what_completes(word):
    """What a placeholder such as OUT.png, DIR, ARCHIVE or NAME takes: ("ext", "png|bmp"),
    ("dirs", ""), ("files", "") or None for a value typed by hand (N, WxH, x,y,z...)."""
    word = word.strip("[]").rstrip(".")
    exts = re.findall(r"\.([a-z0-9]+)", word)
    if exts:
        return ("ext", "|".join(exts))
    if word in FOLDER_WORDS:
        return ("dirs", "")
    if word.rstrip(".") in {w.rstrip(".") for w in ARCHIVE_WORDS}:
        return ("ext", "tr2")
    if word in {"FILE", "NAME", "BODY", "PART", "DESCRIPTION", "FONT", "MOTION"}:
        return ("files", "")
    return None


class Command:
    def __init__(self, tool, name):
        self.name = name
        self.page = help_of(tool, name)
        self.subcommands, self.options, self.values = [], [], {}
        positional = []
        for words in usage_lines(self.page):
            if not words or words[0] != name:
                continue
            rest = words[1:]
            # A subcommand, or several written as model|motion|camera.
            if rest and re.fullmatch(r"[a-z][a-z0-9-]*(\|[a-z][a-z0-9-]*)*", rest[0]):
                for sub in rest[0].split("|"):
                    if sub not in self.subcommands:
                        self.subcommands.append(sub)
                rest = rest[1:]
            for i, w in enumerate(rest):
                if w.lstrip("[").startswith("-"):
                    continue
                if i > 0 and rest[i - 1].lstrip("[").startswith("-") and not rest[i - 1].endswith("]"):
                    continue  # an option's value
                positional.append(w)
        for line in section(self.page, "options"):
            m = re.match(r"^\s+(-[^ ].*?)(?:\s{2,}|$)", line)
            if not m:
                continue
            names = m.group(1)
            for alternative in names.split(", "):
                parts = alternative.split()
                if not parts or not parts[0].startswith("-"):
                    continue
                flag = parts[0].split("=")[0]
                if flag not in self.options:
                    self.options.append(flag)
                if len(parts) > 1:
                    self.values[flag] = what_completes(parts[1])
        for extra in ("--help",):
            if extra not in self.options:
                self.options.append(extra)
        kinds = [k for k in (what_completes(w) for w in positional) if k]
        exts = sorted({e for kind, e in kinds if kind == "ext" for e in e.split("|")})
        if any(kind == "files" for kind, _ in kinds):
            self.files = ("files", "")
        elif exts:
            self.files = ("ext", "|".join(exts))
        elif any(kind == "dirs" for kind, _ in kinds):
            self.files = ("dirs", "")
        else:
            self.files = ("files", "") if positional else None


def roff(text):
    out = []
    for line in text.rstrip("\n").splitlines():
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return "\n".join(out)


def manual_include(commands):
    parts = ["[COMMANDS]",
             "Each command's page, as `tr2tool COMMAND --help' prints it."]
    for c in commands:
        parts += [".SS %s" % c.name, ".nf", roff(c.page), ".fi"]
    parts += ["[SEE ALSO]", ".BR tr2 (6)"]
    return "\n".join(parts) + "\n"


def completion_action(kind):
    if kind is None:
        return ""
    what, exts = kind
    if what == "ext":
        return "_filedir '@(%s)'" % exts if "|" in exts else "_filedir %s" % exts
    if what == "dirs":
        return "_filedir -d"
    return "_filedir"


def completion(commands):
    top = " ".join([c.name for c in commands] + ["--help", "--version"])
    out = ["# bash completion for tr2tool, made from its --help pages when it was built.",
           "_tr2tool()",
           "{",
           "    local cur prev words cword",
           "    _init_completion || return",
           "    if ((cword == 1)); then",
           "        COMPREPLY=($(compgen -W '%s' -- \"$cur\"))" % top,
           "        return",
           "    fi",
           "    case ${words[1]} in"]
    for c in commands:
        out.append("        %s)" % c.name)
        if c.subcommands:
            out += ["            if ((cword == 2)); then",
                    "                COMPREPLY=($(compgen -W '%s --help' -- \"$cur\"))"
                    % " ".join(c.subcommands),
                    "                return",
                    "            fi"]
        valued = [(flag, kind) for flag, kind in c.values.items()]
        if valued:
            out.append("            case $prev in")
            for flag, kind in valued:
                action = completion_action(kind)
                out.append("                %s) %sreturn ;;" % (flag, action + "; " if action else ""))
            out.append("            esac")
        out += ["            if [[ $cur == -* ]]; then",
                "                COMPREPLY=($(compgen -W '%s' -- \"$cur\"))" % " ".join(c.options),
                "                return",
                "            fi"]
        action = completion_action(c.files)
        out.append("            %s" % (action or ":"))
        out.append("            ;;")
    out += ["    esac",
            "} &&",
            "    complete -F _tr2tool tr2tool"]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tool, manual_path, completion_path = sys.argv[1:]
    commands = [Command(tool, name) for name in command_names(tool)]
    if not commands:
        sys.exit("help_pages.py: %s --help lists no commands" % tool)
    with open(manual_path, "w", encoding="utf-8") as f:
        f.write(manual_include(commands))
    with open(completion_path, "w", encoding="utf-8") as f:
        f.write(completion(commands))


if __name__ == "__main__":
    main()
