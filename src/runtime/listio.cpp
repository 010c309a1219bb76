// Free-format (list-directed) records.
//
// Output: each line starts with one blank; an int32 takes 12 columns, an int64 22, a real 15
// (see list_real); text goes out unchanged; an item that would carry the line past 80
// characters starts a new line.
//
// Input: values separated by blanks, a comma or line ends, continued over lines until every
// item has a value; the rest of the last line is ignored. Two commas leave an item unchanged
// (a null value), a slash ends the read and leaves the remaining items unchanged, r*value
// repeats a value and r* stands for r null values. Unquoted text ends at a blank, comma or
// slash; quoted text ('...' or "...", a doubled quote inside standing for one) may hold them.
// A read confined to one record stops at its end instead of going on to the next line. A read
// of a line that holds one number refuses a comma directly after the number with a digit behind
// it (a decimal comma), which the rules above would take as a separator and a comment.
#include "runtime/channels.hpp"
#include "runtime/edit.hpp"
#include "runtime/items.hpp"

namespace vardolin::fio {

namespace {

using namespace detail;

constexpr std::size_t kLine = 80;

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }
bool ends_value(char ch) { return is_blank(ch) || ch == ',' || ch == '/'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

class ListReader {
  public:
    // one_value: the read takes one number, the only value of its line.
    ListReader(Channel& c, bool one_record, bool one_value = false)
        : c_(c), one_record_(one_record), one_value_(one_value) {}

    enum class Result { done, end_of_file };

    // The leading elements that took a value before a null value, a slash or (in a read
    // confined to one record) the end of the record.
    int given() const { return given_; }

    Result run(const Item* items, int n) {
        if (!read_record(c_, line_)) return Result::end_of_file;  // each read starts on a new record
        pos_ = 0;
        Cursor cur(items, n);
        while (!cur.done()) {
            const Elem e = cur.next();
            if (repeat_left_ > 0) {
                --repeat_left_;
                if (repeat_null_) {
                    leading_ = false;
                } else {
                    store_value(c_, e, repeat_value_);
                    note_given();
                }
                continue;
            }
            const Result ended = one_record_ ? Result::done : Result::end_of_file;
            if (started_) {  // the separator: blanks and line ends, at most one comma among them
                if (!skip_space()) return ended;
                if (line_[pos_] == ',') {
                    ++pos_;
                    if (!skip_space()) return ended;
                }
            } else if (!skip_space()) {
                return ended;
            }
            started_ = true;
            const char ch = line_[pos_];
            if (ch == '/') return Result::done;
            if (ch == ',') {  // null value: the item keeps its value
                leading_ = false;
                continue;
            }
            const std::size_t from = pos_;
            value(e);
            if (one_value_) refuse_decimal_comma(from);
        }
        return Result::done;
    }

  private:
    // "1,0E-7" on a line of one number: the comma would end the value at 1 and leave ",0E-7" as
    // a comment, a wrong number read silently.
    void refuse_decimal_comma(std::size_t from) {
        if (pos_ + 1 >= line_.size() || line_[pos_] != ',' || !is_digit(line_[pos_ + 1])) return;
        std::size_t to = pos_;
        while (to < line_.size() && !is_blank(line_[to]) && line_[to] != '/') ++to;
        try {
            fail(c_, "decimal comma in " + quoted(line_.substr(from, to - from)) + " on line " +
                         std::to_string(c_.record) + ": the line holds one value and the decimal separator is a point");
        } catch (IoError& e) {  // the cause is known: no reader's guess replaces it
            e.help = "write the number with a point as its decimal separator (1.5, not 1,5) and without thousands "
                     "separators";
            throw;
        }
    }

    // Skips blanks and line ends up to the next character; false at the end of the file, or
    // at the end of the record in a read confined to one.
    bool skip_space() {
        for (;;) {
            while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
            if (pos_ < line_.size()) return true;
            if (one_record_ || !read_record(c_, line_)) return false;
            pos_ = 0;
        }
    }

    void note_given() {
        if (leading_) ++given_;
    }

    void value(const Elem& e) {
        // r*value or r*
        std::size_t q = pos_;
        while (q < line_.size() && line_[q] >= '0' && line_[q] <= '9') ++q;
        if (q > pos_ && q < line_.size() && line_[q] == '*') {
            std::int64_t r = 0;
            bool range = false;
            if (!parse_int(line_.substr(pos_, q - pos_), r, range) || r < 1 || r > 1000000000)
                fail(c_, "bad repeat count " + quoted(std::string(line_.substr(pos_, q - pos_)) + "*") + " (item " +
                             std::to_string(e.index) + ", record " + std::to_string(c_.record) + ")");
            pos_ = q + 1;
            repeat_left_ = r - 1;
            repeat_null_ = pos_ >= line_.size() || ends_value(line_[pos_]);
            if (repeat_null_) {
                leading_ = false;
                return;
            }
            repeat_value_.assign(token(e.kind == Kind::text));
            store_value(c_, e, repeat_value_);
            note_given();
            return;
        }
        store_value(c_, e, token(e.kind == Kind::text));
        note_given();
    }

    // The next value's text: a quoted text for a text item, otherwise up to a separator.
    std::string_view token(bool text) {
        const char q = line_[pos_];
        if (!text || (q != '\'' && q != '"')) {
            const std::size_t from = pos_;
            while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
            return line_.substr(from, pos_ - from);
        }
        quoted_.clear();
        ++pos_;
        while (pos_ < line_.size()) {  // an unclosed quote ends with its line
            const char ch = line_[pos_++];
            if (ch != q) {
                quoted_ += ch;
            } else if (pos_ < line_.size() && line_[pos_] == q) {
                quoted_ += q;
                ++pos_;
            } else {
                if (pos_ < line_.size() && !ends_value(line_[pos_]))
                    fail(c_, "text follows a closing quote (record " + std::to_string(c_.record) + ")");
                break;
            }
        }
        return quoted_;
    }

    Channel& c_;
    const bool one_record_;
    const bool one_value_;
    int given_ = 0;
    bool leading_ = true;
    std::string_view line_;
    std::size_t pos_ = 0;
    bool started_ = false;
    std::int64_t repeat_left_ = 0;
    bool repeat_null_ = false;
    std::string repeat_value_;
    std::string quoted_;
};

}  // namespace

bool read_list_items(int ch, const Item* items, int n, bool eof_is_data) {
    Channel& c = input_channel(ch, Form::formatted);
    ListReader reader(c, false);
    if (reader.run(items, n) == ListReader::Result::done) return true;
    if (!eof_is_data) fail(c, "end of file");
    return false;
}

int read_list_record_items(int ch, const Item* items, int n) {
    Channel& c = input_channel(ch, Form::formatted);
    ListReader reader(c, true);
    if (reader.run(items, n) == ListReader::Result::end_of_file) return -1;
    return reader.given();
}

void read_list_value(int ch, const Item& item) {
    Channel& c = input_channel(ch, Form::formatted);
    ListReader reader(c, false, true);
    if (reader.run(&item, 1) == ListReader::Result::end_of_file) fail(c, "end of file");
}

void write_list_items(int ch, const Item* items, int n) {
    Channel& c = output_channel(ch, Form::formatted);
    static std::string rec;
    static std::string field;
    rec.assign(1, ' ');
    Cursor cur(items, n);
    while (!cur.done()) {
        const Elem e = cur.next();
        field.clear();
        switch (e.kind) {
            case Kind::text: field.assign(e.text()); break;
            case Kind::i32: edit_int(field, e.int_value(), 12); break;
            case Kind::i64: edit_int(field, e.int_value(), 22); break;
            default: list_real(field, e.real_value()); break;
        }
        if (rec.size() > 1 && rec.size() + field.size() > kLine) {
            write_record(c, rec);
            rec.assign(1, ' ');
        }
        rec += field;
    }
    write_record(c, rec);
}

}  // namespace vardolin::fio
