// The plural rule of a message catalog: the C-like expression over `n` that a gettext
// "Plural-Forms" header gives ("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && ...);").
// It is parsed into a small tree once and evaluated with plain integer arithmetic: no
// other names, no calls, a bounded length and depth, and a division by zero yields 0
// instead of a crash, so a hostile or broken catalog can only pick a wrong form.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class PluralRule {
public:
    // English's rule: two forms, the first for exactly 1.
    PluralRule();
    // Reads a header value ("nplurals=2; plural=(n != 1);"). False with `error` saying
    // what is wrong; the rule is then left as it was.
    bool parse(std::string_view header, std::string& error);
    int count() const { return count_; }
    // The form for `n`, always within [0, count()).
    int formFor(uint64_t n) const;

    struct Node;

private:
    int count_ = 2;
    std::vector<Node> nodes_;  // empty means English's rule
    int root_ = -1;
};

struct PluralRule::Node {
    enum class Op : uint8_t {
        Num,
        N,
        Not,
        Neg,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Lt,
        Le,
        Gt,
        Ge,
        Eq,
        Ne,
        And,
        Or,
        Cond
    };
    Op op = Op::Num;
    uint64_t value = 0;
    int a = -1, b = -1, c = -1;  // operands, as indexes into the rule's nodes
};

}  // namespace eng
