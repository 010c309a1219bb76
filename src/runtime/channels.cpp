// The channel table: which file each channel number is connected to, and the record-level
// reads and writes on it. Files are C streams; an input file (status "old") is opened for
// reading only, every other file for reading and writing, so reads and writes may alternate on
// one channel; a write truncates the file behind the record it writes, as sequential files do.
#include "runtime/channels.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vardolin::fio {

namespace {

using detail::Channel;
using detail::keyboard_stream;
using detail::screen_stream;

struct Console {
    std::istream* in = nullptr;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    std::string line;
    bool screen_failed = false;  // the failure to write the screen has been reported
};
Console console;

std::unordered_map<int, std::unique_ptr<Channel>>& table() {
    static std::unordered_map<int, std::unique_ptr<Channel>> t;
    return t;
}

Channel console_channel(int number) {
    Channel c;
    c.number = number;
    c.console = true;
    return c;
}
Channel& keyboard_channel() {
    static Channel c = console_channel(KEYBOARD);
    return c;
}
Channel& screen_channel() {
    static Channel c = console_channel(SCREEN);
    return c;
}

Channel* find(int ch) {
    auto& t = table();
    auto it = t.find(ch);
    return it == t.end() ? nullptr : it->second.get();
}

std::string display_name(const Channel& c) {
    if (c.console) return c.number == KEYBOARD ? "<standard input>" : "<standard output>";
    if (c.scratch) return "<scratch file>";
    return c.name;
}

// strerror text with a lower-case first letter, to sit inside the diagnostic.
std::string system_error_text(int err) {
    if (err == ENOENT) return "file not found";
    std::string s = std::strerror(err);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

// File names come from fixed-length text: trailing blanks (and zero bytes) are not part of them.
std::string trim_name(std::string_view name) {
    std::size_t n = name.size();
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    return std::string(name.substr(0, n));
}

// The folder of a file name ("." for a name without one) and its last component.
std::pair<std::string, std::string> folder_and_last(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

// The name of the file that writing to `name` creates, when no file is there yet: a symbolic link
// whose target does not exist is followed to the name it holds (taken from the link's folder
// when relative), link after link. A loop of links creates no file; the bound ends it.
std::string through_dangling_links(std::string name) {
    constexpr int MAX_LINKS = 40;
    for (int k = 0; k < MAX_LINKS; ++k) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
        target.resize(static_cast<std::size_t>(n));
        name = target.front() == '/' ? target : folder_and_last(name).first + "/" + target;
    }
    return name;
}

void check_channel_number(int ch) {
    if (ch < 0) throw IoError("invalid channel number", ch, "");
}

// Closes the channel's file; a failure to write what was still buffered is reported.
void close_channel(Channel& c) {
    int err = 0;
    if (c.f) {
        if (std::fclose(c.f) != 0) err = errno;
        c.f = nullptr;
    }
    if (c.source) {
        std::fclose(c.source);
        c.source = nullptr;
    }
    std::free(c.line);
    c.line = nullptr;
    if (err != 0) throw IoError("write error: " + system_error_text(err), c.number, display_name(c));
}

// Before a write: sync the stream after reading and cut the file behind the position.
void begin_write(Channel& c) {
    if (c.dir == Channel::Dir::writing) return;
    if (c.input) detail::fail(c, "write to an input file, which is open for reading only");
    const off_t pos = ftello(c.f);
    if (pos < 0 || fseeko(c.f, pos, SEEK_SET) != 0) detail::fail(c, system_error_text(errno));
    struct stat st {};
    if (fstat(fileno(c.f), &st) == 0 && pos < st.st_size && ftruncate(fileno(c.f), pos) != 0)
        detail::fail(c, system_error_text(errno));
    c.dir = Channel::Dir::writing;
    c.at_end = false;
}

void begin_read(Channel& c) {
    if (c.dir == Channel::Dir::writing) {
        if (std::fflush(c.f) != 0) detail::fail(c, "write error: " + system_error_text(errno));
        fseeko(c.f, 0, SEEK_CUR);
    }
    c.dir = Channel::Dir::reading;
}

void check_write(Channel& c) {
    if (std::ferror(c.f)) {
        const int err = errno;
        std::clearerr(c.f);
        detail::fail(c, "write error: " + system_error_text(err));
    }
}

// After a read that came short: a read error is reported, the end of the file remembered.
void note_short_read(Channel& c) {
    if (std::ferror(c.f)) {
        const int err = errno;
        std::clearerr(c.f);
        detail::fail(c, "read error: " + system_error_text(err));
    }
    std::clearerr(c.f);
    c.at_end = true;
}

// A screen write that did not reach its device: the stream is in a failed state. The error
// is raised once; what is written after it (the end-of-run flush) is dropped.
void check_screen(std::ostream& out, int err) {
    if (out || console.screen_failed) return;
    console.screen_failed = true;
    detail::fail(screen_channel(), err != 0 ? "write error: " + system_error_text(err) : "write error");
}

// An input that cannot seek: what is read from it is kept in a nameless temporary file, which
// the channel reads in its place.
void keep_unseekable_input(Channel& c) {
    if (lseek(fileno(c.f), 0, SEEK_CUR) >= 0 || errno != ESPIPE) return;
    std::FILE* kept = std::tmpfile();
    if (!kept) {
        const int err = errno;
        std::fclose(c.f);
        c.f = nullptr;
        detail::fail(c, "cannot keep what is read from the file (it cannot seek): " + system_error_text(err));
    }
    c.source = c.f;
    c.f = kept;
}

// Reads the next piece of an input that cannot seek and keeps it at the end of c.f, with c.f
// left where it was; false at the end of the input (or for a channel that has no such input).
bool read_more(Channel& c) {
    if (!c.source) return false;
    char buf[1 << 16];
    ssize_t n = 0;
    for (;;) {
        check_interrupt();
        n = ::read(fileno(c.source), buf, sizeof buf);
        if (n >= 0 || errno != EINTR) break;
        check_interrupt();  // a wait for the pipe's writer broken off by SIGINT or SIGTERM
    }
    if (n < 0) detail::fail(c, "read error: " + system_error_text(errno));
    if (n == 0) {
        std::fclose(c.source);
        c.source = nullptr;
        return false;
    }
    const off_t at = ftello(c.f);
    for (ssize_t done = 0; done < n;) {
        const ssize_t w = pwrite(fileno(c.f), buf + done, static_cast<std::size_t>(n - done), c.kept + done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) detail::fail(c, "cannot keep what is read from the file (it cannot seek): " + system_error_text(errno));
        done += w;
    }
    c.kept += n;
    std::clearerr(c.f);
    if (at < 0 || fseeko(c.f, at, SEEK_SET) != 0) detail::fail(c, "read error: " + system_error_text(errno));
    return true;
}

// Holds the lock of a C stream for a run of unlocked reads.
class StreamLock {
  public:
    explicit StreamLock(std::FILE* f) : f_(f) { flockfile(f_); }
    ~StreamLock() { funlockfile(f_); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

  private:
    std::FILE* f_;
};

// One text line of a file into c.line, without its line end; false at the end of the file.
// A line longer than MAX_RECORD ends the run.
bool read_file_line(Channel& c, std::size_t& n) {
    n = 0;
    bool any = false;
    int ch = EOF;
    {
        const StreamLock lock(c.f);
        for (;;) {
            ch = getc_unlocked(c.f);
            if (ch == EOF) {
                if (!std::ferror(c.f) && read_more(c)) continue;
                break;
            }
            any = true;
            if (ch == '\n') break;
            if (n == c.line_cap) {
                if (n >= detail::MAX_RECORD) detail::record_too_long(c);
                const std::size_t cap = c.line_cap < 256 ? 256 : std::min(2 * c.line_cap, detail::MAX_RECORD);
                char* p = static_cast<char*>(std::realloc(c.line, cap));
                if (!p) detail::fail(c, "out of memory for a record");
                c.line = p;
                c.line_cap = cap;
            }
            c.line[n++] = static_cast<char>(ch);
        }
    }
    if (ch == EOF && (!any || std::ferror(c.f))) {
        note_short_read(c);  // a read error is reported; the end of the file remembered
        if (!any) return false;
    }
    return true;
}

// The start of the text record that ends just before position p.
off_t previous_text_record(Channel& c, off_t p) {
    const int fd = fileno(c.f);
    char buf[4096];
    off_t i = p - 1;  // the last byte of the record (its line end, when it has one)
    bool first = true;
    while (i >= 0) {
        const off_t lo = i + 1 >= static_cast<off_t>(sizeof buf) ? i + 1 - static_cast<off_t>(sizeof buf) : 0;
        const ssize_t n = pread(fd, buf, static_cast<std::size_t>(i + 1 - lo), lo);
        if (n != i + 1 - lo) detail::fail(c, "cannot step back one record");
        for (off_t k = i; k >= lo; --k) {
            if (buf[k - lo] != '\n') {
                first = false;
                continue;
            }
            if (first) {  // the line end of the record itself
                first = false;
                continue;
            }
            return k + 1;
        }
        i = lo - 1;
    }
    return 0;
}

off_t previous_unformatted_record(Channel& c, off_t p) {
    unsigned char b[4];
    if (p < 8 || pread(fileno(c.f), b, 4, p - 4) != 4) detail::fail(c, "cannot step back one record");
    const std::uint32_t n = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    const off_t start = p - 8 - static_cast<off_t>(n);
    if (start < 0) detail::fail(c, "cannot step back one record: corrupt record length");
    return start;
}

}  // namespace

namespace detail {

std::istream& keyboard_stream() { return console.in ? *console.in : std::cin; }
std::ostream& screen_stream() { return console.out ? *console.out : std::cout; }

void fail(const Channel& c, const std::string& what) { throw IoError(what, c.number, display_name(c)); }

void fail(int ch, const std::string& what) {
    if (const Channel* c = find(ch)) fail(*c, what);
    if (ch == KEYBOARD) fail(keyboard_channel(), what);
    if (ch == SCREEN) fail(screen_channel(), what);
    throw IoError(what, ch, "");
}

void flush_screen() {
    std::ostream& out = screen_stream();
    errno = 0;
    out.flush();
    check_screen(out, errno);
}

void record_too_long(const Channel& c) {
    fail(c, "record longer than the limit of " + std::to_string(MAX_RECORD) + " characters (1 MiB)");
}

bool read_console_line(std::string& line) {
    line.clear();
    std::istream& in = keyboard_stream();
    std::streambuf* buf = in.rdbuf();
    using traits = std::char_traits<char>;
    bool any = false;
    check_interrupt();
    for (traits::int_type ch = buf ? buf->sbumpc() : traits::eof(); !traits::eq_int_type(ch, traits::eof());
         ch = buf->sbumpc()) {
        any = true;
        if (traits::to_char_type(ch) == '\n') return true;
        if (line.size() >= MAX_RECORD) record_too_long(keyboard_channel());
        line.push_back(traits::to_char_type(ch));
    }
    check_interrupt();  // a wait for the keyboard broken off by SIGINT or SIGTERM
    in.setstate(std::ios::eofbit);
    return any;
}

static void check_form(const Channel& c, Form form) {
    if (c.form == form) return;
    fail(c, form == Form::formatted ? "formatted transfer on a file of unformatted records"
                                    : "unformatted transfer on a file of text records");
}

// The channel of a transfer; an unopened one is connected to its default file. Every transfer
// passes here first, so a thread that refuses transfers is stopped before it touches a channel.
static Channel& connect(int ch, Form form, bool output) {
    check_transfer_allowed();
    if (Channel* c = find(ch)) {
        check_form(*c, form);
        return *c;
    }
    Channel& console_side = output ? screen_channel() : keyboard_channel();
    Channel& wrong_side = output ? keyboard_channel() : screen_channel();
    if (ch == console_side.number) {
        check_form(console_side, form);
        return console_side;
    }
    if (ch == wrong_side.number)
        fail(wrong_side, output ? "the keyboard cannot be written" : "the screen cannot be read");
    check_channel_number(ch);
    open(ch, default_file_name(ch), output ? Status::unknown : Status::old, form);
    return *find(ch);
}

Channel& output_channel(int ch, Form form) { return connect(ch, form, true); }
Channel& input_channel(int ch, Form form) { return connect(ch, form, false); }

bool read_record(Channel& c, std::string_view& rec) {
    std::size_t n = 0;
    const char* p = nullptr;
    if (c.console) {
        flush_screen();
        if (!read_console_line(console.line)) {
            c.at_end = true;
            return false;
        }
        p = console.line.data();
        n = console.line.size();
    } else {
        begin_read(c);
        if (!read_file_line(c, n)) return false;
        p = c.line;
    }
    if (n > 0 && p[n - 1] == '\r') --n;
    c.at_end = false;
    ++c.record;
    rec = std::string_view(p, n);
    return true;
}

void write_record(Channel& c, std::string_view rec) {
    if (c.console) {
        std::ostream& out = screen_stream();
        errno = 0;
        out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
        out.put('\n');
        check_screen(out, errno);
        ++c.record;
        return;
    }
    begin_write(c);
    std::fwrite(rec.data(), 1, rec.size(), c.f);
    std::fputc('\n', c.f);
    check_write(c);
    ++c.record;
}

void write_bytes(Channel& c, const void* p, std::size_t n) {
    if (c.console) fail(c, "unformatted transfer on the console");
    begin_write(c);
    std::fwrite(p, 1, n, c.f);
    check_write(c);
}

std::size_t read_bytes(Channel& c, void* p, std::size_t n) {
    if (c.console) fail(c, "unformatted transfer on the console");
    begin_read(c);
    std::size_t got = std::fread(p, 1, n, c.f);
    while (got < n && !std::ferror(c.f) && read_more(c)) got += std::fread(static_cast<char*>(p) + got, 1, n - got, c.f);
    if (got < n) note_short_read(c);
    return got;
}

}  // namespace detail

namespace {
thread_local bool transfers_refused = false;
}  // namespace

RefuseTransfers::RefuseTransfers() : saved_(transfers_refused) { transfers_refused = true; }
RefuseTransfers::~RefuseTransfers() { transfers_refused = saved_; }

void check_transfer_allowed() {
    if (transfers_refused) throw TransferRefused{};
}

void open(int ch, std::string_view name, Status status, Form form) {
    check_transfer_allowed();
    check_channel_number(ch);
    close(ch);
    auto c = std::make_unique<Channel>();
    c->number = ch;
    c->form = form;
    if (status == Status::scratch) {
        // Nameless, whatever name was given: no user file is touched, and it vanishes on close.
        c->scratch = true;
        c->f = std::tmpfile();
        if (!c->f) throw IoError("cannot create a scratch file: " + system_error_text(errno), ch, "<scratch file>");
    } else {
        c->name = trim_name(name);
        if (c->name.empty()) throw IoError("no file name given", ch, "");
        struct stat st {};
        const bool present = ::stat(c->name.c_str(), &st) == 0;
        if (present && S_ISDIR(st.st_mode)) {
            // Names read in free format end at a slash: "runs/chain.dat" typed bare names "runs".
            IoError e("is a directory", ch, c->name);
            e.help = "a file name is read up to its first blank, comma or slash: give a name with a folder\n"
                     "in quotes (" + quoted(c->name + "/...") + "), or start the program in the file's folder";
            throw e;
        }
        if (status == Status::old) {
            if (!present) throw IoError("file not found", ch, c->name);
            // Read only: the program is no writer of an input (a named pipe it reads ends when
            // the pipe's writer closes it).
            check_interrupt();
            c->f = std::fopen(c->name.c_str(), "r");
            c->input = true;
        } else {
            c->f = std::fopen(c->name.c_str(), present ? "r+" : "w+");
        }
        if (!c->f) {
            const int err = errno;
            if (err == EINTR) check_interrupt();  // a named pipe waiting for its writer
            throw IoError(
                err == ENOENT ? "cannot create the file: its directory does not exist" : system_error_text(err), ch,
                c->name);
        }
        if (c->input) keep_unseekable_input(*c);
    }
    table()[ch] = std::move(c);
}

void close(int ch) {
    check_transfer_allowed();
    auto& t = table();
    auto it = t.find(ch);
    if (it == t.end()) {
        if (ch == SCREEN) detail::flush_screen();
        return;
    }
    std::unique_ptr<Channel> c = std::move(it->second);
    t.erase(it);
    close_channel(*c);
}

void rewind(int ch) {
    check_transfer_allowed();
    Channel* c = find(ch);
    if (!c) return;
    if (std::fflush(c->f) != 0) detail::fail(*c, "write error: " + system_error_text(errno));
    if (fseeko(c->f, 0, SEEK_SET) != 0) detail::fail(*c, system_error_text(errno));
    c->dir = Channel::Dir::none;
    c->at_end = false;
    c->record = 0;
}

void backspace(int ch) {
    check_transfer_allowed();
    Channel* c = find(ch);
    if (!c) {
        if (ch == KEYBOARD || ch == SCREEN) detail::fail(ch, "cannot step back on the console");
        return;
    }
    if (c->at_end) {  // after a read that met the end: back before the end, which the next read meets again
        c->at_end = false;
        return;
    }
    const off_t p = ftello(c->f);
    if (p < 0) detail::fail(*c, "cannot step back one record: " + system_error_text(errno));
    if (std::fflush(c->f) != 0) detail::fail(*c, "write error: " + system_error_text(errno));
    if (p == 0) return;
    const off_t start = c->form == Form::formatted ? previous_text_record(*c, p) : previous_unformatted_record(*c, p);
    if (fseeko(c->f, start, SEEK_SET) != 0) detail::fail(*c, system_error_text(errno));
    c->dir = Channel::Dir::none;
    if (c->record > 0) --c->record;
}

long long record_number(int ch) {
    const Channel* c = find(ch);
    return c ? c->record : 0;
}

bool exists(std::string_view name) {
    const std::string n = trim_name(name);
    struct stat st {};
    return !n.empty() && ::stat(n.c_str(), &st) == 0;
}

bool same_file(std::string_view a, std::string_view b) {
    const std::string na = trim_name(a), nb = trim_name(b);
    if (na.empty() || nb.empty()) return false;
    if (na == nb) return true;
    struct stat sa {
    }, sb{};
    const bool a_present = ::stat(na.c_str(), &sa) == 0, b_present = ::stat(nb.c_str(), &sb) == 0;
    if (a_present || b_present) return a_present && b_present && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Neither file exists yet ("out.txt", "./out.txt", a link to either): one file when both
    // names end in one last component and their folders are one folder.
    const auto [folder_a, last_a] = folder_and_last(through_dangling_links(na));
    const auto [folder_b, last_b] = folder_and_last(through_dangling_links(nb));
    return !last_a.empty() && last_a == last_b && ::stat(folder_a.c_str(), &sa) == 0 &&
           ::stat(folder_b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool is_open(int ch) { return find(ch) != nullptr; }

std::string default_file_name(int ch) { return "fort." + std::to_string(ch); }

void name_scratch(int ch, std::string_view name) {
    check_transfer_allowed();
    auto& t = table();
    auto it = t.find(ch);
    if (it == t.end() || !it->second->scratch)
        throw IoError("no scratch file to name", ch, it == t.end() ? "" : display_name(*it->second));
    std::unique_ptr<Channel> scratch = std::move(it->second);
    t.erase(it);
    const off_t at = ftello(scratch->f);
    // The named file is opened as any output file is; if it cannot be, the channel keeps its
    // scratch file.
    try {
        if (at < 0 || std::fflush(scratch->f) != 0 || fseeko(scratch->f, 0, SEEK_SET) != 0)
            detail::fail(*scratch, "write error: " + system_error_text(errno));
        open(ch, name, Status::unknown, scratch->form);
    } catch (...) {
        t[ch] = std::move(scratch);
        throw;
    }
    Channel& c = *find(ch);
    c.record = scratch->record;
    c.at_end = scratch->at_end;
    errno = 0;
    int err = ftruncate(fileno(c.f), 0) != 0 ? errno : 0;
    char buf[1 << 16];
    for (std::size_t got; err == 0 && (got = std::fread(buf, 1, sizeof buf, scratch->f)) > 0;)
        if (std::fwrite(buf, 1, got, c.f) != got) err = errno != 0 ? errno : EIO;
    if (err == 0 && std::ferror(scratch->f)) err = errno != 0 ? errno : EIO;
    close_channel(*scratch);
    if (err == 0 && (std::fflush(c.f) != 0 || fseeko(c.f, at, SEEK_SET) != 0)) err = errno;
    if (err != 0) detail::fail(c, "write error: " + system_error_text(err));
}

void open_default(int ch, bool append) {
    open(ch, default_file_name(ch), Status::unknown);
    if (!append) return;
    Channel& c = *find(ch);
    if (fseeko(c.f, 0, SEEK_END) != 0) detail::fail(c, system_error_text(errno));
}

std::string file_name(int ch) {
    const Channel* c = find(ch);
    return c ? c->name : std::string();
}

const Underflow& first_underflow(int ch) {
    static const Underflow none;
    const Channel* c = find(ch);
    return c ? c->underflow : none;
}

void flush_all() {
    for (auto& [ch, c] : table())
        if (std::fflush(c->f) != 0) detail::fail(*c, "write error: " + system_error_text(errno));
    detail::flush_screen();
}

void close_all() {
    // Every channel is closed even when one of them fails; the first failure is reported.
    std::vector<int> numbers;
    for (auto& [ch, c] : table()) numbers.push_back(ch);
    std::unique_ptr<IoError> first;
    for (int ch : numbers) {
        try {
            close(ch);
        } catch (const IoError& e) {
            if (!first) first = std::make_unique<IoError>(e);
        }
    }
    detail::flush_screen();
    if (first) throw IoError(*first);
}

void set_console(std::istream* in, std::ostream* out, std::ostream* err) {
    if (console.out) console.out->flush();
    console.in = in;
    console.out = out;
    console.err = err;
    console.line.clear();
    console.screen_failed = false;
    keyboard_channel().at_end = false;
    keyboard_channel().record = 0;
    screen_channel().record = 0;
}

std::ostream& error_stream() { return console.err ? *console.err : std::cerr; }

}  // namespace vardolin::fio
