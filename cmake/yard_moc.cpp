// yard-moc: runs moc for the build (see YardMoc.cmake), built when the build
// directory is configured. Plain C++17 and POSIX, no Qt: it runs before
// anything of ours is built.
//
// moc reads every header it can reach through the include directories it is
// given. The third-party headers (Qt, QCoro, Qt Keychain, Boost) are most of
// that work, and for nearly every file nothing in them changes what moc
// writes. So moc runs with only the include directories inside the source and
// build trees. What the third-party headers can add to its output, and what is
// done about each:
//
// - A header that says Q_MOC_INCLUDE outside a class body adds an #include to
//   the output of every file that reaches it (moc skips the bodies of the
//   classes in the headers it includes; Qt writes a class's members indented
//   and its file-level statements at the start of the line). Before moc runs,
//   the #include lines are followed from the file, through our headers and
//   into the third-party ones, each file once and in order, as moc's
//   preprocessor meets them; the third-party headers found to carry such a
//   Q_MOC_INCLUDE are given to moc with --include, in that order. moc reads
//   just those (their own includes are not found) and writes the #include
//   lines the full run writes. The #include lines are followed whatever #if
//   they stand under, so a header under a test that fails would be given too:
//   scripts/compare-moc.sh shows that, by comparing every output with a build
//   that gives moc everything (-DYARD_MOC_ALL_INCLUDES=ON).
// - moc registers the meta-type of a signal, slot or property argument when it
//   knows the type: a pointer to a class with Q_OBJECT, a class named in
//   Q_DECLARE_METATYPE, a class or gadget that scopes an enum. A type in the
//   output that is not one of Qt's built-in meta-types and names something
//   our files do not define might be known through a third-party header: moc
//   then runs again with every include directory, and that output stands.
// - When moc fails (an interface declared in a third-party header), it runs
//   again with every include directory too, and that result is the result.
// What moc cannot learn this way is a macro that only a third-party header
// defines (Q_OS_LINUX, QT_VERSION): a test of one around a declaration moc
// reads would take its other branch. Such tests stay inside function bodies.

#include "yard-moc-config.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Args = std::vector<std::string>;

bool readFile(const std::string &path, std::string &text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

std::string_view trim(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// moc's own reading of a file of arguments: one a line, trimmed, empty lines
// dropped.
void expandArgument(const std::string &arg, Args &out)
{
    if (arg.size() > 1 && arg[0] == '@') {
        std::string text;
        if (readFile(arg.substr(1), text)) {
            std::istringstream lines(text);
            std::string line;
            while (std::getline(lines, line)) {
                const std::string_view t = trim(line);
                if (!t.empty())
                    out.emplace_back(t);
            }
            return;
        }
    }
    out.push_back(arg);
}

bool isOwn(const std::string &path)
{
    if (path.empty() || path[0] != '/')
        return true; // a relative directory cannot be told apart: it stays
    for (const char *root : kOwnRoots) {
        const std::string_view r(root);
        if (startsWith(path, r) && (path.size() == r.size() || path[r.size()] == '/'))
            return true;
    }
    return false;
}

std::string dirOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool isFile(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Run {
    int status = 0;
    std::string errors;
};

// Runs moc with the arguments; what it says on stderr is kept, to be passed
// on only when this run is the one that counts.
Run runMoc(const Args &args)
{
    Run run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.status = 1;
        return run;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(kRealMoc));
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 2);
        ::execv(kRealMoc, argv.data());
        std::perror(kRealMoc);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.errors.append(buffer, size_t(n));
    }
    ::close(pipeFds[0]);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run.status = (pid > 0 && WIFEXITED(wstatus)) ? WEXITSTATUS(wstatus) : 1;
    return run;
}

// With YARD_MOC_LOG set to a file, each run adds a line to it saying how
// moc ran: "own", "own+<n> includes" or "all" (every include directory).
void logRun(const std::string &how, const std::string &out)
{
    const char *log = std::getenv("YARD_MOC_LOG");
    if (!log || !*log)
        return;
    const std::string line = how + ' ' + out + '\n';
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
}

[[noreturn]] void execFull(char **argv)
{
    argv[0] = const_cast<char *>(kRealMoc);
    ::execv(kRealMoc, argv);
    std::perror(kRealMoc);
    std::exit(127);
}

struct IncludeDir {
    std::string path;
    bool own;
};

uint64_t fnv1a(std::string_view s)
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Each #include line of a file, in order: (name, quoted).
template <typename F>
void forEachInclude(const std::string &text, F &&f)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (startsWith(line, "Q_MOC_INCLUDE")) {
            f(std::string_view(), false);
            continue;
        }
        line = trim(line);
        if (line.empty() || line[0] != '#')
            continue;
        line.remove_prefix(1);
        line = trim(line);
        if (!startsWith(line, "include"))
            continue;
        line.remove_prefix(7);
        line = trim(line);
        if (line.empty())
            continue;
        const char open = line[0];
        const char close = open == '<' ? '>' : open == '"' ? '"' : 0;
        if (!close)
            continue; // an include through a macro
        const auto stop = line.find(close, 1);
        if (stop == std::string_view::npos)
            continue;
        f(line.substr(1, stop - 1), open == '"');
    }
}

// Follows the #include lines from the file moc reads, the way moc's
// preprocessor meets them (each file once, in order), but whatever #if they
// stand under: through our files, and into the third-party headers, to find
// the third-party headers with a file-level Q_MOC_INCLUDE the file reaches.
//
// Which of those a third-party header reaches, and in which order, depends
// only on the header and the include directories; it is kept in a file of
// the build directory for the next runs (one file for each list of
// third-party include directories). That a header was met before means all
// it reaches was met before, so the order of what is left is the one of a
// walk that starts afresh there.
class Reach {
public:
    explicit Reach(std::vector<IncludeDir> dirs) : m_dirs(std::move(dirs))
    {
        std::string key;
        for (const auto &d : m_dirs)
            if (!d.own)
                key += d.path + '\n';
        char name[32];
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
        m_cachePath = std::string(kCacheDir) + '/' + name;
        std::string text;
        if (readFile(m_cachePath, text)) {
            size_t pos = 0;
            while (pos < text.size()) {
                const size_t end = text.find('\n', pos);
                if (end == std::string::npos)
                    break; // being written by another run
                const std::string_view line(text.data() + pos, end - pos);
                pos = end + 1;
                const auto tab = line.find('\t');
                if (tab == std::string_view::npos)
                    continue;
                std::vector<std::string> found;
                std::string_view rest = line.substr(tab + 1);
                while (!rest.empty()) {
                    const auto sep = rest.find('\t');
                    if (sep == std::string_view::npos)
                        break;
                    found.emplace_back(rest.substr(0, sep));
                    rest = rest.substr(sep + 1);
                }
                m_cache[std::string(line.substr(0, tab))] = std::move(found);
            }
        }
    }

    void follow(const std::string &file)
    {
        if (isOwn(file))
            followOwn(file);
        else
            followThirdParty(file);
    }

    std::vector<std::string> mocIncludeHeaders; // in the order moc meets them
    std::unordered_set<std::string> ownNames;
    bool ownMocInclude = false;

private:
    void followOwn(const std::string &file)
    {
        if (!m_visitedOwn.insert(file).second)
            return;
        std::string text;
        if (!readFile(file, text))
            return;
        if (text.find("Q_MOC_INCLUDE") != std::string::npos)
            ownMocInclude = true;
        collectNames(text);
        forEachInclude(text, [&](std::string_view name, bool quoted) {
            if (name.empty())
                return;
            const std::string found = resolve(name, quoted, file);
            if (!found.empty())
                follow(found);
        });
    }

    void followThirdParty(const std::string &file)
    {
        for (const auto &header : walk(file, 0).found)
            if (m_emitted.insert(header).second)
                mocIncludeHeaders.push_back(header);
    }

    struct Walk {
        std::vector<std::string> found; // headers with a file-level Q_MOC_INCLUDE, in order
        size_t reentered = SIZE_MAX;    // the lowest depth of a header met again while being read
    };

    // What a third-party header reaches, as a walk that starts there meets
    // it. A header met again while it is being read (headers that include
    // each other, under include guards) adds nothing, as in moc; what was
    // learnt below it then depends on where the walk started, and is not kept.
    Walk walk(const std::string &file, size_t depth)
    {
        if (const auto it = m_cache.find(file); it != m_cache.end())
            return {it->second, SIZE_MAX};
        if (const auto it = m_reading.find(file); it != m_reading.end())
            return {{}, it->second};
        m_reading.emplace(file, depth);
        Walk result;
        std::unordered_set<std::string> seen;
        std::string text;
        if (readFile(file, text)) {
            forEachInclude(text, [&](std::string_view name, bool quoted) {
                if (name.empty()) {
                    if (seen.insert(file).second)
                        result.found.push_back(file);
                    return;
                }
                const std::string path = resolve(name, quoted, file);
                if (path.empty() || isOwn(path))
                    return;
                const Walk below = walk(path, depth + 1);
                result.reentered = std::min(result.reentered, below.reentered);
                for (const auto &header : below.found)
                    if (seen.insert(header).second)
                        result.found.push_back(header);
            });
        }
        m_reading.erase(file);
        if (result.reentered >= depth) {
            result.reentered = SIZE_MAX;
            m_learnt += file;
            m_learnt += '\t';
            for (const auto &header : result.found) {
                m_learnt += header;
                m_learnt += '\t';
            }
            m_learnt += '\n';
            m_cache.emplace(file, result.found);
        }
        return result;
    }

public:
    // Keeps what this run learnt for the next ones: one write, whole lines.
    void save()
    {
        if (m_learnt.empty())
            return;
        ::mkdir(kCacheDir, 0755);
        const int fd = ::open(m_cachePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, m_learnt.data(), m_learnt.size());
            ::close(fd);
        }
        m_learnt.clear();
    }

private:
    // Whether dir/name is a file, from listings of directories.
    bool exists(const std::string &dir, std::string_view name)
    {
        if (name.find("..") != std::string_view::npos || name.find("./") != std::string_view::npos)
            return isFile(dir + '/' + std::string(name));
        const auto slash = name.rfind('/');
        const std::string parent = slash == std::string_view::npos ? dir : dir + '/' + std::string(name.substr(0, slash));
        const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
        auto it = m_listings.find(parent);
        if (it == m_listings.end()) {
            std::unordered_set<std::string> entries;
            if (DIR *d = ::opendir(parent.c_str())) {
                while (const dirent *e = ::readdir(d))
                    entries.emplace(e->d_name);
                ::closedir(d);
            }
            it = m_listings.emplace(parent, std::move(entries)).first;
        }
        if (!it->second.count(std::string(leaf)))
            return false;
        return isFile(parent + '/' + std::string(leaf));
    }

    std::string resolve(std::string_view name, bool quoted, const std::string &from)
    {
        std::string key = quoted ? dirOf(from) : std::string();
        key += '\n';
        key += name;
        if (const auto it = m_resolved.find(key); it != m_resolved.end())
            return it->second;
        std::string found;
        if (!name.empty() && name[0] == '/') {
            if (isFile(std::string(name)))
                found = name;
        } else {
            if (quoted && exists(dirOf(from), name))
                found = dirOf(from) + '/' + std::string(name);
            for (size_t i = 0; found.empty() && i < m_dirs.size(); ++i)
                if (exists(m_dirs[i].path, name))
                    found = m_dirs[i].path + '/' + std::string(name);
        }
        m_resolved.emplace(std::move(key), found);
        return found;
    }

    static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    // Names after class, struct, union, enum, namespace (when what follows is
    // a definition, not a declaration) and "using X =".
    void collectNames(const std::string &text)
    {
        std::vector<std::string_view> words;
        size_t i = 0;
        const size_t n = text.size();
        auto word = [&](size_t from) {
            size_t e = from;
            while (e < n && identChar(text[e]))
                ++e;
            return std::string_view(text.data() + from, e - from);
        };
        auto skipSpace = [&](size_t from) {
            while (from < n && std::isspace(static_cast<unsigned char>(text[from])))
                ++from;
            return from;
        };
        while (i < n) {
            if (!identStart(text[i])) {
                ++i;
                continue;
            }
            if (i > 0 && identChar(text[i - 1])) {
                ++i;
                continue;
            }
            const std::string_view w = word(i);
            size_t next = i + w.size();
            if (w == "class" || w == "struct" || w == "union" || w == "enum" || w == "namespace") {
                size_t j = skipSpace(next);
                // enum class / enum struct, attributes, an export macro
                std::string_view name;
                for (int k = 0; k < 4 && j < n; ++k) {
                    if (text.compare(j, 2, "[[") == 0) {
                        const auto close = text.find("]]", j);
                        if (close == std::string::npos)
                            break;
                        j = skipSpace(close + 2);
                        continue;
                    }
                    if (!identStart(text[j]))
                        break;
                    const std::string_view v = word(j);
                    const size_t after = skipSpace(j + v.size());
                    if ((v == "class" || v == "struct") && w == "enum") {
                        j = after;
                        continue;
                    }
                    name = v;
                    if (after < n && identStart(text[after]) && word(after) != "final") {
                        j = after; // the word was an export macro
                        continue;
                    }
                    j = after;
                    break;
                }
                if (!name.empty()) {
                    size_t k = j;
                    if (k < n && identStart(text[k]) && word(k) == "final")
                        k = skipSpace(k + 5);
                    // nested namespaces: namespace a::b {
                    while (w == "namespace" && text.compare(k, 2, "::") == 0) {
                        k = skipSpace(k + 2);
                        const std::string_view v = word(k);
                        ownNames.emplace(v);
                        k = skipSpace(k + v.size());
                    }
                    if (k < n && (text[k] == '{' || text[k] == ':' || (w == "enum" && text[k] == ':')))
                        ownNames.emplace(name);
                }
                i = next;
                continue;
            }
            if (w == "using") {
                size_t j = skipSpace(next);
                if (j < n && identStart(text[j])) {
                    const std::string_view v = word(j);
                    const size_t after = skipSpace(j + v.size());
                    if (after < n && text[after] == '=')
                        ownNames.emplace(v);
                }
            }
            i = next;
        }
    }

    std::vector<IncludeDir> m_dirs;
    std::string m_cachePath;
    std::unordered_map<std::string, std::vector<std::string>> m_cache;
    std::unordered_map<std::string, std::string> m_resolved;
    std::unordered_map<std::string, std::unordered_set<std::string>> m_listings;
    std::unordered_set<std::string> m_visitedOwn;
    std::unordered_map<std::string, size_t> m_reading;
    std::string m_learnt;
    std::unordered_set<std::string> m_emitted;
};

// moc's normalized spelling, enough to look a type up among Qt's built-in
// meta-types: no outer const or reference, spaces only between words.
std::string normalized(std::string_view type)
{
    std::string_view t = trim(type);
    if (startsWith(t, "const "))
        t = trim(t.substr(6));
    while (!t.empty() && t.back() == '&')
        t = trim(t.substr(0, t.size() - 1));
    if (t.size() > 6 && t.substr(t.size() - 6) == " const")
        t = trim(t.substr(0, t.size() - 6));
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ' ') {
            const bool wordBefore = !out.empty() && (std::isalnum(static_cast<unsigned char>(out.back())) || out.back() == '_');
            const bool wordAfter = i + 1 < t.size() && (std::isalnum(static_cast<unsigned char>(t[i + 1])) || t[i + 1] == '_');
            if (wordBefore && wordAfter)
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

bool isKeyword(std::string_view w)
{
    static const std::unordered_set<std::string_view> words = {
        "void", "bool", "char", "short", "int", "long", "float", "double", "signed", "unsigned",
        "const", "volatile", "auto", "wchar_t", "char8_t", "char16_t", "char32_t"};
    return words.count(w) != 0;
}

// Whether a type of a signal, slot, invokable or property in moc's output
// might be known to moc through a third-party header: not a built-in
// meta-type, and naming something our files do not define.
bool mayBeKnownElsewhere(std::string_view type, const std::unordered_set<std::string> &ownNames)
{
    static const std::unordered_set<std::string_view> builtins(std::begin(kBuiltinTypes), std::end(kBuiltinTypes));
    const std::string norm = normalized(type);
    if (builtins.count(norm))
        return false;
    size_t i = 0;
    while (i < norm.size()) {
        const char c = norm[i];
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_')) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < norm.size() && (std::isalnum(static_cast<unsigned char>(norm[e])) || norm[e] == '_'))
            ++e;
        const std::string_view first(norm.data() + i, e - i);
        // skip the rest of a qualified name: its first part decides
        size_t k = e;
        while (k + 1 < norm.size() && norm[k] == ':' && norm[k + 1] == ':') {
            k += 2;
            while (k < norm.size() && (std::isalnum(static_cast<unsigned char>(norm[k])) || norm[k] == '_'))
                ++k;
        }
        if (!isKeyword(first) && !ownNames.count(std::string(first)) && !builtins.count(first))
            return true;
        // A built-in name alone is harmless; as a pointer, or scoping
        // something, or with arguments moc registers it anyway when it
        // knows it, so it counts.
        if (builtins.count(first) && (k > e || (k < norm.size() && (norm[k] == '*' || norm[k] == '<'))))
            return true;
        i = k;
    }
    return false;
}

// The first type in moc's output that might be known elsewhere, or "" when
// none is (or the output is missing, which says so).
std::string typeKnownElsewhere(const std::string &outFile, const std::unordered_set<std::string> &ownNames)
{
    std::string text;
    if (!readFile(outFile, text))
        return "(no output)";
    static const std::string_view marker = "TypeAndForceComplete<";
    size_t pos = 0;
    while ((pos = text.find(marker, pos)) != std::string::npos) {
        pos += marker.size();
        int depth = 0;
        size_t i = pos;
        size_t lastComma = std::string::npos;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '<' || c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (c == '>') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0)
                lastComma = i;
        }
        if (i >= text.size() || lastComma == std::string::npos)
            return "(unreadable output)";
        const std::string_view type(text.data() + pos, lastComma - pos);
        if (mayBeKnownElsewhere(type, ownNames))
            return std::string(type);
        pos = i;
    }
    return std::string();
}

} // namespace

int main(int argc, char **argv)
{
    Args args;
    for (int i = 1; i < argc; ++i)
        expandArgument(argv[i], args);

    static const std::set<std::string> withValue = {
        "-o", "-I", "-F", "-D", "-U", "-M", "-p", "-f", "-b", "-n",
        "--include", "--dep-file-path", "--dep-file-rule-name", "--compiler-flavor"};

    Args kept;
    std::vector<IncludeDir> dirs;
    std::vector<std::string> included;
    std::string out, input;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "-I" && i + 1 < args.size()) {
            const std::string &dir = args[++i];
            dirs.push_back({dir, isOwn(dir)});
            if (dirs.back().own) {
                kept.push_back(a);
                kept.push_back(dir);
            }
            continue;
        }
        if (startsWith(a, "-I")) {
            const std::string dir = a.substr(2);
            dirs.push_back({dir, isOwn(dir)});
            if (dirs.back().own)
                kept.push_back(a);
            continue;
        }
        kept.push_back(a);
        if (withValue.count(a) && i + 1 < args.size()) {
            const std::string &value = args[++i];
            kept.push_back(value);
            if (a == "-o")
                out = value;
            else if (a == "--include")
                included.push_back(value);
            continue;
        }
        if (startsWith(a, "-o") && a.size() > 2 && a[2] != '-')
            out = a.substr(2);
        else if (!a.empty() && a[0] != '-')
            input = a;
    }
    if (out.empty() || input.empty())
        execFull(argv); // not a run this knows how to shorten

    const auto done = [&](const Run &run, const std::string &how) {
        logRun(how, out);
        std::fwrite(run.errors.data(), 1, run.errors.size(), stderr);
        return run.status;
    };
    const auto full = [&](const std::string &why) {
        logRun("all(" + why + ")", out);
        execFull(argv);
    };

    // The walk needs nothing from moc: what it finds goes into the one run.
    Reach reach(dirs);
    for (const auto &file : included)
        reach.follow(file);
    reach.follow(input);
    reach.save();
    if (!reach.mocIncludeHeaders.empty() && reach.ownMocInclude)
        full("Q_MOC_INCLUDE of ours"); // the order of ours and theirs is moc's to tell
    for (const auto &header : reach.mocIncludeHeaders) {
        kept.push_back("--include");
        kept.push_back(header);
    }

    const Run run = runMoc(kept);
    if (run.status != 0)
        full("failed");
    if (const std::string type = typeKnownElsewhere(out, reach.ownNames); !type.empty())
        full(type);
    return done(run, reach.mocIncludeHeaders.empty()
                         ? std::string("own")
                         : "own+" + std::to_string(reach.mocIncludeHeaders.size()) + "-includes");
}
