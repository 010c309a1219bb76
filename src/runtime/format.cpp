// Parser and cache of edit-descriptor formats.
#include "runtime/format.hpp"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "runtime/channels.hpp"

namespace vardolin::fio::detail {

// Rebuilds the descriptor's text for messages such as the item-and-field mismatch: scale prefix,
// code, width, then ".d" for F, E and G, ".m" and "Ee" where set; for example, an E field with w =
// 10, d = 3, scale 1 and e = 2 reads "1PE10.3E2".
std::string Node::spelling() const {
    std::string s;
    if (scale != 0) s += std::to_string(scale) + "P";
    s += code;
    if (w >= 0) s += std::to_string(w);
    if (code == 'F' || code == 'E' || code == 'G') s += "." + std::to_string(d);
    if (m >= 0) s += "." + std::to_string(m);
    if (e >= 0) s += "E" + std::to_string(e);
    return s;
}

namespace {

// Recursive descent over the format text: i_ is the cursor into s_, and f_ collects the nodes in
// order, each group as a group_begin and group_end pair whose match fields point at each other;
// run() moves f_ out, so it is called once.
class Parser {
  public:
    explicit Parser(std::string_view s) : s_(s) {}

    Format run() {
        skip_blanks();
        if (!eat('(')) error("a format starts with '('");
        list(0);
        if (!eat(')')) error("missing ')'");
        skip_blanks();
        if (i_ != s_.size()) error("text after the closing ')'");
        // Items left at the end start again at the last group of the outermost level.
        for (int k = 0, depth = 0; k < static_cast<int>(f_.nodes.size()); ++k) {
            const Op op = f_.nodes[k].op;
            // depth++ == 0 picks only groups at the outermost level, and each later one overwrites
            // the earlier, so the last wins: in "(I5, 2(F8.3), 3(A4))" the nodes are I5, begin,
            // F8.3, end, begin, A4, end, and reversion is 4.
            if (op == Op::group_begin && depth++ == 0) f_.reversion = k;
            if (op == Op::group_end) --depth;
            if (op == Op::data) f_.has_data = true;
        }
        return std::move(f_);
    }

  private:
    // The column is 1-based; cached_format turns this invalid_argument into a channel error.
    [[noreturn]] void error(const std::string& what) const {
        throw std::invalid_argument(what + " at column " + std::to_string(i_ + 1));
    }
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    // Blanks are skipped before every token, so they may stand anywhere between tokens, and the
    // character is upper-cased so that lower-case descriptors parse; '\0' marks the end.
    char peek() {
        skip_blanks();
        return i_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_]))) : '\0';
    }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    bool digit() { return peek() >= '0' && peek() <= '9'; }
    // The limit is checked after each digit, so the int cannot overflow: "100001" fails at its
    // last digit.
    int number() {
        long v = 0;
        while (digit()) {
            v = v * 10 + (s_[i_++] - '0');
            if (v > 100000) error("number too large");
        }
        return static_cast<int>(v);
    }

    // The depth limit bounds the recursion; commas are optional and runs of them are skipped, so
    // "(I5 I5)" and "(I5,,I5)" parse alike.
    void list(int depth) {
        if (depth > 32) error("groups nested too deeply");
        for (;;) {
            while (eat(',')) {}
            const char c = peek();
            if (c == ')') return;
            if (c == '\0') error("missing ')'");
            item(depth);
        }
    }

    void item(int depth) {
        bool negative = false;
        if (peek() == '-' || peek() == '+') {
            negative = peek() == '-';
            ++i_;
            if (!digit()) error("a sign must precede a scale factor");
        }
        // n is either a repeat count or, before P, the scale factor.
        const bool counted = digit();
        const int n = counted ? number() : 1;
        const char c = peek();
        // The scale applies to the nodes that the following item adds, with an optional comma in
        // between: "1PE10.3", "1P,E10.3" and "-2P3(E12.4)" all parse, the last with k = -2.
        if (c == 'P') {
            ++i_;
            if (!counted) error("P needs a scale factor before it");
            eat(',');
            const std::size_t first = f_.nodes.size();
            item(depth);
            apply_scale(first, negative ? -n : n);
            return;
        }
        if (negative) error("a sign must precede a scale factor");
        Node nd;
        nd.repeat = n;
        if (c == '(') {
            ++i_;
            nd.op = Op::group_begin;
            // The group's index is taken before the recursion, so the two match links can be set
            // once the closing ')' is eaten.
            const int begin = static_cast<int>(f_.nodes.size());
            f_.nodes.push_back(nd);
            list(depth + 1);
            if (!eat(')')) error("missing ')'");
            Node end;
            end.op = Op::group_end;
            end.match = begin;
            f_.nodes[begin].match = static_cast<int>(f_.nodes.size());
            f_.nodes.push_back(end);
            return;
        }
        if (c == '\'' || c == '"') {
            nd.op = Op::literal;
            // quoted() steps over the opening quote itself; a repeat count makes the controller
            // write the text that many times.
            nd.text = quoted(s_[i_]);
        } else if (c == '/') {
            ++i_;
            nd.op = Op::slash;
        } else if (c == ':') {
            ++i_;
            nd.op = Op::colon;
        } else if (c == 'X') {
            ++i_;
            nd.op = Op::blanks;
        } else if (c == 'I' || c == 'F' || c == 'E' || c == 'G' || c == 'A') {
            ++i_;
            data(nd, c);
        } else {
            error(std::string("unknown edit descriptor '") + s_[i_] + "'");
        }
        f_.nodes.push_back(std::move(nd));
    }

    void data(Node& nd, char code) {
        nd.op = Op::data;
        nd.code = code;
        if (code == 'A') {
            if (digit()) nd.w = number();
            if (nd.w == 0) error("A0 is not a field");
            return;
        }
        // I, F, E and G need a width; A may omit it and then keeps the node's unset width.
        if (!digit()) error(std::string(1, code) + " needs a field width");
        nd.w = number();
        if (code == 'I') {
            if (eat('.')) {
                if (!digit()) error("digits expected after '.'");
                nd.m = number();
            }
            return;
        }
        if (!eat('.') || !digit()) error(std::string(1, code) + " needs '.d' after its width");
        nd.d = number();
        if (nd.d > 200) error("more than 200 digits");
        // G with no decimals is refused because it needs at least one significant digit.
        if (code == 'G' && nd.d == 0) error("G needs at least one significant digit");
        if (code == 'E' && eat('E')) {
            if (!digit()) error("exponent digits expected");
            nd.e = number();
            if (nd.e == 0) error("E needs at least one exponent digit");
        }
    }

    // Scale factor kP: for the field that follows it, or the E and G fields of a group.
    void apply_scale(std::size_t first, int k) {
        bool any = false;
        for (std::size_t j = first; j < f_.nodes.size(); ++j) {
            Node& nd = f_.nodes[j];
            if (nd.op != Op::data) continue;
            if (nd.code != 'E' && nd.code != 'G') {
                // A single non-E/G field is an error; inside a group such fields are skipped and
                // only the E and G fields take the scale, nested groups included.
                if (f_.nodes[first].op != Op::group_begin) error("a scale factor applies only to E and G fields");
                continue;
            }
            // For E10.3 this admits k from -2 to 4: k <= 0 needs k > -3, k > 0 needs k < 5.
            const bool fits = k <= 0 ? k > -nd.d : k < nd.d + 2;
            if (!fits) error("scale factor does not fit the field");
            nd.scale = k;
            any = true;
        }
        if (!any) error("a scale factor applies only to E and G fields");
    }

    std::string quoted(char q) {
        ++i_;
        std::string t;
        for (;;) {
            if (i_ >= s_.size()) error("unterminated quoted text");
            const char c = s_[i_++];
            if (c != q) {
                t += c;
                continue;
            }
            // A doubled quote inside stands for one: 'don''t' gives don't.
            if (i_ < s_.size() && s_[i_] == q) {  // doubled quote inside: one quote
                t += q;
                ++i_;
                continue;
            }
            return t;
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    Format f_;
};

// The text is kept beside the format because the cache is keyed by the pointer, whose address may
// later hold other text.
struct Cached {
    std::string text;
    Format format;
};

}  // namespace

Format parse_format(std::string_view text) { return Parser(text).run(); }

const Format& cached_format(int ch, const char* fmt) {
    static std::unordered_map<const char*, Cached> cache;
    auto it = cache.find(fmt);
    // Lookup by address is fast for string literals; strcmp catches an address now holding
    // different text, which is parsed again and overwrites the entry.
    if (it != cache.end() && std::strcmp(it->second.text.c_str(), fmt) == 0) return it->second.format;
    Format f;
    try {
        f = parse_format(fmt);
    } catch (const std::invalid_argument& e) {
        fail(ch, std::string("bad format ") + fmt + ": " + e.what());
    }
    // The entry is made only after a successful parse, so a bad format never enters the cache.
    Cached& c = cache[fmt];
    c.text = fmt;
    c.format = std::move(f);
    return c.format;
}

}  // namespace vardolin::fio::detail
