/*
 * Turns a catalog's plural header into a flat array of expression nodes and evaluates that array
 * to choose a form number for a count. Parsing cuts the two fields out of the header, checks the
 * form count, then runs a recursive-descent parser that appends nodes to a local vector. The rule
 * takes over the count, nodes and root together, only once everything has parsed. Lookups then
 * walk the tree from the root in unsigned 64-bit arithmetic, and a rule with no nodes uses the
 * built-in English choice without touching the root index.
 */
#include "engine/plural_forms.h"

#include <cctype>

namespace eng {

namespace {

// Far beyond any language's rule (the longest in use is under 200 characters), small
// enough that a hostile header cannot make parsing or evaluating costly.
constexpr size_t kMaxLength = 1024;
// Counts parser calls, not brackets: one bracket pair costs nine levels (ternary, seven of binary,
// unary), so 27 nested pairs parse and 28 are refused.
constexpr int kMaxDepth = 256;
constexpr int kMaxForms = 16;

using Node = PluralRule::Node;
using Op = Node::Op;

// Each parsing method returns the index of the node it built, or -1, which callers pass straight
// up. An operand is appended before its operator, so children have lower indexes than their parent
// and the tree cannot loop. "n==1 ? 0 : 1" gives N, 1, Eq, 0, 1, Cond, with the root at 5.
class Parser {
public:
    Parser(std::string_view text, std::vector<Node>& nodes) : s_(text), nodes_(nodes) {}

    // The whole text as one expression: its root node, or -1 with `error`.
    int parseAll(std::string& error) {
        int root = ternary(0);
        skipSpace();
        // A valid expression followed by leftovers is an error too: "n n" stops at the second n.
        // Where no method set a message, the text at the stopping point is quoted, at most 12
        // characters of it.
        if (root < 0 || pos_ != s_.size()) {
            error = error_.empty()
                        ? "unexpected \"" + std::string(s_.substr(pos_, 12)) + "\" in the plural expression"
                        : error_;
            return -1;
        }
        return root;
    }

private:
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Skips leading spaces even when the token does not match; the position otherwise moves only
    // on a match.
    bool eat(std::string_view token) {
        skipSpace();
        if (s_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }
    int add(Op op, int a = -1, int b = -1, int c = -1, uint64_t value = 0) {
        nodes_.push_back(Node{op, value, a, b, c});
        return static_cast<int>(nodes_.size()) - 1;
    }
    bool tooDeep(int depth) {
        if (depth <= kMaxDepth) return false;
        error_ = "the plural expression nests too deeply";
        return true;
    }

    int ternary(int depth) {
        if (tooDeep(depth)) return -1;
        int cond = binary(0, depth + 1);
        // A failed condition returns before looking for "?", so -1 passes through; without a "?"
        // the condition is the whole expression.
        if (cond < 0 || !eat("?")) return cond;
        int yes = ternary(depth + 1);
        if (yes < 0) return -1;
        if (!eat(":")) {
            if (error_.empty()) error_ = "a \"?\" without its \":\" in the plural expression";
            return -1;
        }
        // Recursing here makes chains group to the right: "a ? 0 : b ? 1 : 2" reads as "a ? 0 : (b
        // ? 1 : 2)".
        int no = ternary(depth + 1);
        if (no < 0) return -1;
        return add(Op::Cond, cond, yes, no);
    }

    // Binary operators by level, loosest first.
    int binary(int level, int depth) {
        if (tooDeep(depth)) return -1;
        struct Token {
            std::string_view text;
            Op op;
        };
        static const std::vector<std::vector<Token>> levels = {
            {{"||", Op::Or}},
            {{"&&", Op::And}},
            {{"==", Op::Eq}, {"!=", Op::Ne}},
            {{"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}},
            {{"+", Op::Add}, {"-", Op::Sub}},
            {{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}},
        };
        // Past the loosest-to-tightest table only a single operand is left.
        if (level == static_cast<int>(levels.size())) return unary(depth + 1);
        int left = binary(level + 1, depth + 1);
        while (left >= 0) {
            const Token* found = nullptr;
            for (const Token& token : levels[level]) {
                skipSpace();
                // "!=" is not "!" and "<=" is not "<": the longer tokens are listed first.
                if (s_.substr(pos_, token.text.size()) == token.text) {
                    found = &token;
                    break;
                }
            }
            if (!found) break;
            pos_ += found->text.size();
            int right = binary(level + 1, depth + 1);
            if (right < 0) return -1;
            // The result becomes the left operand of the next round, so equal operators group to
            // the left: "n-1-1" is (n-1)-1.
            left = add(found->op, left, right);
        }
        return left;
    }

    int unary(int depth) {
        if (tooDeep(depth)) return -1;
        skipSpace();
        // Leaves "!=" alone, so a stray one where an operand belongs is reported as unexpected
        // rather than read as a negation.
        if (pos_ < s_.size() && s_[pos_] == '!' && s_.substr(pos_, 2) != "!=") {
            ++pos_;
            int operand = unary(depth + 1);
            return operand < 0 ? -1 : add(Op::Not, operand);
        }
        if (eat("-")) {
            int operand = unary(depth + 1);
            return operand < 0 ? -1 : add(Op::Neg, operand);
        }
        if (eat("(")) {
            int inner = ternary(depth + 1);
            if (inner < 0) return -1;
            if (!eat(")")) {
                if (error_.empty()) error_ = "a \"(\" without its \")\" in the plural expression";
                return -1;
            }
            return inner;
        }
        if (eat("n")) return add(Op::N);
        if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            uint64_t value = 0;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                // Tested before each multiplication, so the value never exceeds 10,000,000,009 and
                // cannot overflow 64 bits.
                if (value > 1'000'000'000) {
                    error_ = "a number too large in the plural expression";
                    return -1;
                }
                value = value * 10 + static_cast<uint64_t>(s_[pos_++] - '0');
            }
            return add(Op::Num, -1, -1, -1, value);
        }
        // No message is set here; parseAll then quotes the text that could not start an operand.
        return -1;
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::vector<Node>& nodes_;
    std::string error_;
};

// Recursion follows the tree, which a long chain such as "n+n+n" deepens on its left without
// nesting the parser; there the header's length limit bounds it. The lambdas delay each operand,
// so && and || short-circuit and a conditional evaluates only the branch it takes.
uint64_t evaluate(const std::vector<Node>& nodes, int at, uint64_t n) {
    const Node& node = nodes[static_cast<size_t>(at)];
    auto a = [&] { return evaluate(nodes, node.a, n); };
    auto b = [&] { return evaluate(nodes, node.b, n); };
    switch (node.op) {
        case Op::Num:
            return node.value;
        case Op::N:
            return n;
        case Op::Not:
            return a() == 0;
        case Op::Neg:
            // Unsigned wraparound: -1 becomes the largest 64-bit value, so "n > -1" is false for
            // every n. Subtraction wraps the same way.
            return 0 - a();
        case Op::Mul:
            return a() * b();
        case Op::Div: {
            uint64_t d = b();
            return d == 0 ? 0 : a() / d;
        }
        case Op::Mod: {
            uint64_t d = b();
            return d == 0 ? 0 : a() % d;
        }
        case Op::Add:
            return a() + b();
        case Op::Sub:
            return a() - b();
        case Op::Lt:
            return a() < b();
        case Op::Le:
            return a() <= b();
        case Op::Gt:
            return a() > b();
        case Op::Ge:
            return a() >= b();
        case Op::Eq:
            return a() == b();
        case Op::Ne:
            return a() != b();
        case Op::And:
            return a() != 0 && b() != 0;
        case Op::Or:
            return a() != 0 || b() != 0;
        case Op::Cond:
            return a() != 0 ? b() : evaluate(nodes, node.c, n);
    }
    return 0;
}

// The value after "name=" up to the next ";" (or the end), trimmed.
bool field(std::string_view header, std::string_view name, std::string_view& value) {
    size_t at = 0;
    while ((at = header.find(name, at)) != std::string_view::npos) {
        // Searching for "plural" also hits the inside of "nplurals"; the character before the
        // match tells them apart.
        bool startsWord =
            at == 0 || header[at - 1] == ';' || std::isspace(static_cast<unsigned char>(header[at - 1]));
        size_t after = at + name.size();
        while (after < header.size() && header[after] == ' ') ++after;
        if (startsWord && after < header.size() && header[after] == '=') {
            size_t end = header.find(';', after + 1);
            value = header.substr(after + 1,
                                  end == std::string_view::npos ? std::string_view::npos : end - after - 1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
                value.remove_prefix(1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
                value.remove_suffix(1);
            return true;
        }
        at = after;
    }
    return false;
}

}  // namespace

PluralRule::PluralRule() = default;

bool PluralRule::parse(std::string_view header, std::string& error) {
    if (header.size() > kMaxLength) {
        error = "the plural rule is longer than " + std::to_string(kMaxLength) + " characters";
        return false;
    }
    std::string_view countText, expression;
    if (!field(header, "nplurals", countText) || !field(header, "plural", expression)) {
        error = "the plural rule needs both nplurals= and plural=";
        return false;
    }
    int count = 0;
    for (char c : countText) {
        // The range test comes before the next digit is added, so a long run of digits stops early
        // instead of overflowing. An empty value leaves 0, which the check below refuses.
        if (!std::isdigit(static_cast<unsigned char>(c)) || count > kMaxForms) {
            count = -1;
            break;
        }
        count = count * 10 + (c - '0');
    }
    if (count < 1 || count > kMaxForms) {
        error = "nplurals must be a number from 1 to " + std::to_string(kMaxForms);
        return false;
    }
    std::vector<Node> nodes;
    Parser parser(expression, nodes);
    int root = parser.parseAll(error);
    if (root < 0) return false;
    // Nothing can fail from here on, so count, nodes and root always belong to the same rule.
    count_ = count;
    nodes_ = std::move(nodes);
    root_ = root;
    return true;
}

int PluralRule::formFor(uint64_t n) const {
    if (nodes_.empty()) return n == 1 ? 0 : (count_ > 1 ? 1 : 0);
    // A wrapped result is caught by the range check below: "n-1" for 0 gives a huge number, hence
    // form 0.
    uint64_t form = evaluate(nodes_, root_, n);
    // A rule that names a form the catalog does not have picks the first, as a wrong
    // plural is better than no text.
    return form < static_cast<uint64_t>(count_) ? static_cast<int>(form) : 0;
}

}  // namespace eng
