/*
 * Finds names that clash when the source files of a target are compiled as one translation unit,
 * working on tokens alone. ScanSourceNames splits one file's text into tokens, and a
 * SourceNameScanner walks them, first the preprocessor lines and then the namespace scopes,
 * collecting names, opened namespaces and using-directives in one SourceNames. Bodies of functions
 * and classes are stepped over as bracket groups. FindProblems then compares the results of each
 * target's files and returns one line of text per problem.
 */
#include "unity/FileLocalNames.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>

namespace unitynames {
namespace {

// A string or character literal keeps only a pair of quotes as its text, so a bracket or keyword
// inside one cannot match a comparison by text; a number keeps its spelling. A Directive holds its
// '#' as well.
struct LocalNameToken {
    enum Kind { Identifier, Punct, Literal, Directive } kind;
    std::string text;
    int line;
};

// Splits C++ source into identifiers, punctuation and literals; comments are
// dropped and each preprocessor line becomes one Directive token.
std::vector<LocalNameToken> TokenizeForLocalNames(const std::string& src) {
    std::vector<LocalNameToken> tokens;
    std::size_t i = 0;
    int line = 1;
    // A '#' opens a directive only while this is true. Blanks and comments leave it set and the
    // first token of a line clears it, so an indented `#define` counts.
    bool lineStart = true;
    const std::size_t n = src.size();
    // Gives '\0' past the end, so the lookaheads below need no bounds check of their own.
    auto at = [&](std::size_t k) { return k < n ? src[k] : '\0'; };
    auto isIdentStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto isIdentChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && at(i + 1) == '/') {
            while (i < n && src[i] != '\n') {
                // A backslash before the newline carries a // comment on to the next line. Both
                // characters are passed here, so the newline neither ends the comment nor goes
                // uncounted.
                if (src[i] == '\\' && at(i + 1) == '\n') {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        if (c == '/' && at(i + 1) == '*') {
            i += 2;
            while (i < n && !(src[i] == '*' && at(i + 1) == '/')) {
                if (src[i] == '\n') ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        if (c == '#' && lineStart) {
            // The whole logical line, continuations and comments included.
            const int startLine = line;
            std::string text;
            while (i < n && src[i] != '\n') {
                if (src[i] == '\\' && at(i + 1) == '\n') {
                    ++line;
                    i += 2;
                    text += ' ';
                    continue;
                }
                if (src[i] == '/' && at(i + 1) == '*') {
                    i += 2;
                    while (i < n && !(src[i] == '*' && at(i + 1) == '/')) {
                        if (src[i] == '\n') ++line;
                        ++i;
                    }
                    i += 2;
                    text += ' ';
                    continue;
                }
                if (src[i] == '/' && at(i + 1) == '/') {
                    while (i < n && src[i] != '\n') ++i;
                    break;
                }
                text += src[i++];
            }
            tokens.push_back({LocalNameToken::Directive, text, startLine});
            continue;
        }
        lineStart = false;
        if (isIdentStart(c)) {
            std::size_t j = i;
            while (j < n && isIdentChar(src[j])) ++j;
            std::string word = src.substr(i, j - i);
            // A string or character literal with an encoding prefix.
            const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L" ||
                                word == "R" || word == "u8R" || word == "uR" || word == "UR" ||
                                word == "LR";
            // A variable may be named `L` or `u` too, so the character after the word decides
            // whether it is a prefix.
            if (prefix && (at(j) == '"' || at(j) == '\'')) {
                if (word.back() == 'R' && at(j) == '"') {
                    // A raw string: R"delim( ... )delim".
                    std::size_t open = src.find('(', j);
                    if (open == std::string::npos) break;
                    // For `R"ab(x)ab"` the delimiter is `ab` and the search is for `)ab"`; quotes
                    // and backslashes before that do not end the literal. Without a match it runs
                    // to the end of the source.
                    const std::string close = ")" + src.substr(j + 1, open - j - 1) + "\"";
                    std::size_t end = src.find(close, open);
                    end = end == std::string::npos ? n : end + close.size();
                    for (std::size_t k = i; k < end; ++k)
                        if (src[k] == '\n') ++line;
                    tokens.push_back({LocalNameToken::Literal, "\"\"", line});
                    i = end;
                    continue;
                }
                i = j;  // the quote is read below
            } else {
                tokens.push_back({LocalNameToken::Identifier, word, line});
                i = j;
                continue;
            }
        }
        if (src[i] == '"' || src[i] == '\'') {
            const char quote = src[i];
            std::size_t j = i + 1;
            while (j < n && src[j] != quote && src[j] != '\n') {
                // The backslash and the character after it are passed together, so `"a\"b"` does
                // not end at the inner quote.
                if (src[j] == '\\') ++j;
                ++j;
            }
            tokens.push_back({LocalNameToken::Literal, std::string(2, quote), line});
            i = j + 1;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && std::isdigit(static_cast<unsigned char>(at(i + 1))))) {
            std::size_t j = i + 1;
            // A number is taken in one piece with its suffix, digit separators and signed
            // exponent: `1'000u` and `1.5e-3` are one Literal each. Otherwise the separator would
            // be read as an opening quote and swallow the code behind it.
            while (j < n) {
                const char d = src[j];
                if (isIdentChar(d) || d == '.' || (d == '\'' && isIdentChar(at(j + 1)))) {
                    ++j;
                } else if ((d == '+' || d == '-') &&
                           (src[j - 1] == 'e' || src[j - 1] == 'E' || src[j - 1] == 'p' ||
                            src[j - 1] == 'P')) {
                    ++j;
                } else {
                    break;
                }
            }
            tokens.push_back({LocalNameToken::Literal, src.substr(i, j - i), line});
            i = j;
            continue;
        }
        // Kept whole so that a qualified name can be told from the single ':' that opens a
        // constructor's member initializers.
        if (c == ':' && at(i + 1) == ':') {
            tokens.push_back({LocalNameToken::Punct, "::", line});
            i += 2;
            continue;
        }
        // Kept whole so that the '>' in a trailing return type is not counted as the close of a
        // template argument list.
        if (c == '-' && at(i + 1) == '>') {
            tokens.push_back({LocalNameToken::Punct, "->", line});
            i += 2;
            continue;
        }
        // Everything else becomes single characters. `>>` arrives as two '>' tokens, which lets
        // the angle counts below close nested template lists one level at a time.
        tokens.push_back({LocalNameToken::Punct, std::string(1, c), line});
        ++i;
    }
    return tokens;
}

// True for words like TEST_F: two characters or more, no lower-case letter and at least one
// upper-case one. A lone `T` fails on its length and stays a type name; `_1` fails for want of a
// letter.
bool IsMacroLikeName(const std::string& word) {
    if (word.size() < 2) return false;
    bool letter = false;
    for (char c : word) {
        if (std::islower(static_cast<unsigned char>(c))) return false;
        if (std::isupper(static_cast<unsigned char>(c))) letter = true;
    }
    return letter;
}

// Words that ReadDeclaration steps over when it looks for the name of a variable, and that
// FunctionNameIndex, `operator` aside, does not accept as the name of a function.
const std::set<std::string>& DeclarationKeywords() {
    static const std::set<std::string> words = {
        "static", "const", "constexpr", "constinit", "inline", "extern", "volatile",
        "mutable", "thread_local", "unsigned", "signed", "int", "long", "short", "char",
        "bool", "float", "double", "void", "auto", "typename", "struct", "class", "union",
        "enum", "noexcept", "override", "final", "consteval", "explicit", "virtual",
        "register", "decltype", "alignas", "operator", "template", "requires", "using",
        "typedef", "namespace", "char8_t", "char16_t", "char32_t", "wchar_t", "sizeof"};
    return words;
}

// FunctionNameIndex's answer for "no function"; the largest std::size_t cannot be a position in a
// declaration.
constexpr std::size_t kNoIndex = SIZE_MAX;

// Where a declaration stands: the named namespaces around it up to the
// first anonymous one, and whether an anonymous one encloses it.
struct ScopePlace {
    // Joined with "::", as in `a::b`; empty at global scope.
    std::string space;
    bool anonymous = false;
};

// Reads the names one source file defines at namespace scope.
class SourceNameScanner {
public:
    explicit SourceNameScanner(std::vector<LocalNameToken> tokens) : tokens_(std::move(tokens)) {}

    // Works once per scanner, since it moves the result out. Macros are read first and so stand
    // first in `names`; FindProblems keeps a file's first entry for a name, so the macro's line is
    // the one shown when a name is both.
    SourceNames Run() {
        ReadDirectives();
        ReadScope(0, tokens_.size(), ScopePlace{});
        return std::move(result_);
    }

private:
    // A macro that a .cpp defines and does not undefine reaches the files
    // after it.
    void ReadDirectives() {
        // Holds the macros still defined at the end of the file. emplace keeps the first line when
        // a macro is defined twice. Conditions such as #if are not evaluated, so directives in
        // either branch count.
        std::map<std::string, int> defined;
        for (const LocalNameToken& t : tokens_) {
            if (t.kind != LocalNameToken::Directive) continue;
            // Drops the '#'; the stream then skips blanks, so `#  define` reads like `#define`.
            // The name ends at the first character that cannot belong to one: `MAX(a, b)` gives
            // `MAX`.
            std::istringstream in(t.text.substr(1));
            std::string word, name;
            in >> word;
            if (word != "define" && word != "undef") continue;
            in >> std::ws;
            while (in && (std::isalnum(in.peek()) || in.peek() == '_')) name += static_cast<char>(in.get());
            if (name.empty()) continue;
            if (word == "define")
                defined.emplace(name, t.line);
            else
                defined.erase(name);
        }
        for (const auto& [name, line] : defined) Add(name, line, true);
    }

    // False past the last token, so callers may look ahead freely.
    bool Is(std::size_t i, const char* text) const {
        return i < tokens_.size() && tokens_[i].kind != LocalNameToken::Directive && tokens_[i].text == text;
    }

    // A directive can stand in the middle of a declaration, so a lookahead for the next real token
    // has to pass it.
    std::size_t SkipDirectives(std::size_t i, std::size_t end) const {
        while (i < end && tokens_[i].kind == LocalNameToken::Directive) ++i;
        return i;
    }

    // The index after the group that opens at `i` with "(", "[" or "{".
    std::size_t SkipGroup(std::size_t i, std::size_t end) const {
        // Only brackets of the opening kind are counted. For `( a ( b ) )` starting at index 0 the
        // depth goes 1, 2, 1, 0 and the result is 6. A group without its closing bracket gives
        // `end`.
        const std::string open = tokens_[i].text;
        const std::string close = open == "(" ? ")" : open == "[" ? "]" : "}";
        int depth = 0;
        for (; i < end; ++i) {
            const LocalNameToken& t = tokens_[i];
            if (t.kind != LocalNameToken::Punct) continue;
            if (t.text == open) ++depth;
            if (t.text == close && --depth == 0) return i + 1;
        }
        return end;
    }

    // One entry with `local` set is enough to make equal names in two files a clash. `alias` is
    // the text that lets equal repeats pass, see FindProblems. The enclosing namespace is not
    // stored, so equal names from different namespaces are compared as one.
    void Add(const std::string& name, int line, bool local, const std::string& alias = {}) {
        if (name.empty() || name == "main") return;
        result_.names.push_back({name, line, local, alias});
    }

    // Reads the declarations of one namespace-scope region [begin, end).
    void ReadScope(std::size_t begin, std::size_t end, const ScopePlace& place) {
        // Indices rather than a range, because directives are left out and the tokens need not be
        // adjacent.
        std::vector<std::size_t> decl;  // token indices of the declaration so far
        std::size_t i = begin;
        while (i < end) {
            const LocalNameToken& t = tokens_[i];
            if (t.kind == LocalNameToken::Directive) {
                ++i;
                continue;
            }
            // A macro call at the head of a declaration: TEST(A, B) { ... },
            // INSTANTIATE_...(...); or Q_DECLARE_METATYPE(T) without a ";".
            const std::size_t paren = SkipDirectives(i + 1, end);
            // Such a call may have no ';' of its own, so it is finished here; otherwise its tokens
            // would run into the declaration after it.
            if (decl.empty() && t.kind == LocalNameToken::Identifier && IsMacroLikeName(t.text) &&
                Is(paren, "(")) {
                std::size_t after = SkipDirectives(SkipGroup(paren, end), end);
                if (t.text == "Q_GLOBAL_STATIC") {
                    // Q_GLOBAL_STATIC(Type, name): a static object of that name.
                    const std::size_t name = after - 2;
                    if (tokens_[name].kind == LocalNameToken::Identifier)
                        Add(tokens_[name].text, tokens_[name].line, true);
                }
                if (Is(after, "{"))
                    after = SkipGroup(after, end);
                else if (Is(after, ";"))
                    ++after;
                i = after;
                continue;
            }
            if (t.kind == LocalNameToken::Punct && t.text == ";") {
                ReadDeclaration(decl, place, false);
                decl.clear();
                ++i;
                continue;
            }
            if (t.kind == LocalNameToken::Punct && t.text == "{") {
                // ReadBrace either finishes the declaration and clears `decl`, or adds an
                // initializer's braces to it, in which case this loop goes on collecting up to the
                // ';'.
                i = ReadBrace(decl, i, end, place);
                continue;
            }
            if (t.kind == LocalNameToken::Punct && t.text == "}") {
                ++i;  // unbalanced: passed over
                continue;
            }
            if (t.kind == LocalNameToken::Punct && (t.text == "(" || t.text == "[")) {
                // Groups are taken whole, so a '{' or ';' inside them, as in a lambda passed as an
                // argument, does not end the declaration early.
                const std::size_t after = SkipGroup(i, end);
                for (std::size_t k = i; k < after; ++k)
                    if (tokens_[k].kind != LocalNameToken::Directive) decl.push_back(k);
                i = after;
                continue;
            }
            decl.push_back(i);
            ++i;
        }
    }

    // `k` is a position in `decl`, not a token index. Past the end the text is empty, so the
    // pattern checks can look ahead without bounds checks.
    std::string Word(const std::vector<std::size_t>& decl, std::size_t k) const {
        return k < decl.size() ? tokens_[decl[k]].text : std::string();
    }

    // Index of the first token of `decl` after attributes and template headers.
    std::size_t HeadOf(const std::vector<std::size_t>& decl) const {
        // Prefixes can follow one another, so the loop runs until neither pattern matches. For
        // `template <class T> [[nodiscard]] T Get()` it goes from 0 to 5 and then to 10, the
        // second `T`. A `template` without '<' stays, which ReadDeclaration relies on.
        std::size_t k = 0;
        while (k < decl.size()) {
            const std::string w = Word(decl, k);
            if (w == "[" && Word(decl, k + 1) == "[") {
                int depth = 0;
                for (; k < decl.size(); ++k) {
                    if (Word(decl, k) == "[") ++depth;
                    if (Word(decl, k) == "]" && --depth == 0) break;
                }
                ++k;
                continue;
            }
            if (w == "template" && Word(decl, k + 1) == "<") {
                int depth = 0;
                for (++k; k < decl.size(); ++k) {
                    const std::string x = Word(decl, k);
                    if (x == "<") ++depth;
                    if (x == ">" && --depth == 0) break;
                }
                ++k;
                continue;
            }
            break;
        }
        return k;
    }

    // The text of decl[from, to), for comparing aliases.
    std::string TextOf(const std::vector<std::size_t>& decl, std::size_t from, std::size_t to) const {
        // Single blanks between tokens make the text independent of layout: `std::filesystem`
        // gives `std :: filesystem` however it was spaced.
        std::string text;
        for (std::size_t k = from; k < to && k < decl.size(); ++k) {
            if (!text.empty()) text += ' ';
            text += Word(decl, k);
        }
        return text;
    }

    // Handles a "{" at namespace scope; returns the index after what it opened.
    std::size_t ReadBrace(std::vector<std::size_t>& decl, std::size_t open, std::size_t end,
                          const ScopePlace& place) {
        const std::size_t close = SkipGroup(open, end);  // after the "}"
        const std::size_t head = HeadOf(decl);
        // namespace [a[::b...]] { ... } and extern "C" { ... }
        std::size_t k = head;
        if (Word(decl, k) == "inline") ++k;
        if (Word(decl, k) == "namespace") {
            ScopePlace inner = place;
            // Nothing after the keyword means an anonymous namespace. `inner` starts as a copy of
            // `place`, so named namespaces nested inside it stay anonymous too.
            if (k + 1 == decl.size()) {
                inner.anonymous = true;
            }
            for (std::size_t m = k + 1; m < decl.size(); ++m) {
                if (tokens_[decl[m]].kind != LocalNameToken::Identifier || Word(decl, m) == "inline") continue;
                // A namespace's name meets the other names of the target:
                // the same namespace may be opened by several files, but
                // a function or type of that name is another kind of thing.
                Add(Word(decl, m), tokens_[decl[m]].line, true, "namespace");
                if (place.anonymous) continue;
                // For `namespace a::b` the path grows to `a` and then to `a::b`, and both are
                // recorded as opened.
                inner.space += (inner.space.empty() ? "" : "::") + Word(decl, m);
                result_.namespaces.insert(inner.space);
            }
            // `open + 1` and `close - 1` leave out the two braces. The contents are read under the
            // same rules, with the new place.
            ReadScope(open + 1, close - 1, inner);
            decl.clear();
            return close;
        }
        // Exactly two tokens, `extern` and a literal, make a linkage block. It opens no scope, so
        // its contents keep `place`.
        if (Word(decl, head) == "extern" && head + 2 == decl.size() &&
            tokens_[decl[head + 1]].kind == LocalNameToken::Literal) {
            ReadScope(open + 1, close - 1, place);
            decl.clear();
            return close;
        }
        if (decl.empty()) return close;  // a stray block
        // class/struct/union/enum Name [final] [: bases] { ... }
        k = head;
        // Lets `static const struct Row { ... } kRows[]` reach its `struct`.
        while (Word(decl, k) == "static" || Word(decl, k) == "const" || Word(decl, k) == "constexpr" ||
               Word(decl, k) == "inline" || Word(decl, k) == "typedef")
            ++k;
        const std::string key = Word(decl, k);
        if (key == "class" || key == "struct" || key == "union" || key == "enum") {
            bool scoped = false;
            ++k;
            if (key == "enum" && (Word(decl, k) == "class" || Word(decl, k) == "struct")) {
                scoped = true;
                ++k;
            }
            // Attributes between the key and the name.
            while (Word(decl, k) == "[" || Word(decl, k) == "alignas") {
                if (Word(decl, k) == "alignas") ++k;
                // Both bracket kinds share one count, so `alignas(16)` and a double-bracketed
                // attribute are passed by the same loop.
                int depth = 0;
                for (; k < decl.size(); ++k) {
                    const std::string x = Word(decl, k);
                    if (x == "[" || x == "(") ++depth;
                    if ((x == "]" || x == ")") && --depth == 0) break;
                }
                ++k;
            }
            // A type defined in a .cpp is the file's own, in any namespace;
            // a nested class defined outside its class ("struct A::B {") is
            // no new name.
            if (k < decl.size() && tokens_[decl[k]].kind == LocalNameToken::Identifier &&
                Word(decl, k) != "final" && Word(decl, k + 1) != "::")
                Add(Word(decl, k), tokens_[decl[k]].line, true);
            if (key == "enum" && !scoped) ReadEnumerators(open, close);
            // What follows the body ("} kTable[] = {...};") is read as a
            // declaration of its own.
            decl.clear();
            return close;
        }
        // An initializer ("T name = {...}", "T name{...}", "T name[] = {...}")
        // goes on to its ";"; anything else with a parameter list is a
        // function's body.
        bool hasEquals = false;
        // Only an '=' outside parentheses marks an initializer; in `void f(int n = 3) {` it stands
        // at depth 1 and belongs to a default argument.
        int parenDepth = 0;
        for (std::size_t m = head; m < decl.size(); ++m) {
            const std::string x = Word(decl, m);
            if (x == "(") ++parenDepth;
            if (x == ")") --parenDepth;
            if (x == "=" && parenDepth == 0) hasEquals = true;
        }
        // `Point p{1, 2};` has no '(' and so no function name: its braces join `decl`, and the
        // declaration stays open until ReadScope meets the ';'.
        if (hasEquals || FunctionNameIndex(decl, head) == kNoIndex) {
            for (std::size_t m = open; m < close; ++m)
                if (tokens_[m].kind != LocalNameToken::Directive) decl.push_back(m);
            return close;
        }
        // A constructor's member initializers may hold braces before the
        // body: the body is the brace that follows a ")" or a "}".
        std::size_t bodyClose = close;
        // In `A::A() : a_{1}, b_(2) { }` the first '{' follows `a_`, so its group is passed; the
        // next follows the ')' of `(2)` and is the body. Stopping after the first group would
        // leave `, b_(2) { }` to be read as a new declaration.
        if (HasMemberInitializers(decl, head)) {
            std::size_t prev = decl.back();
            for (std::size_t m = open; m < end;) {
                if (Is(m, "{")) {
                    const std::size_t after = SkipGroup(m, end);
                    if (tokens_[prev].text == ")" || tokens_[prev].text == "}") {
                        bodyClose = after;
                        break;
                    }
                    prev = after - 1;
                    m = after;
                    continue;
                }
                if (Is(m, "(")) {
                    const std::size_t after = SkipGroup(m, end);
                    prev = after - 1;
                    m = after;
                    continue;
                }
                if (tokens_[m].kind != LocalNameToken::Directive) prev = m;
                ++m;
            }
        }
        ReadDeclaration(decl, place, true);
        decl.clear();
        return bodyClose;
    }

    // The enumerators of an unscoped enum belong to the enclosing namespace.
    void ReadEnumerators(std::size_t open, std::size_t close) {
        // `{ A = f(1, 2), B }` gives A and B: after A the flag stays off until a comma at depth 0,
        // so neither `f` nor the comma inside its parentheses starts a new name. The loop's bounds
        // leave out both braces.
        bool expectName = true;
        int depth = 0;
        for (std::size_t m = open + 1; m + 1 < close; ++m) {
            const LocalNameToken& e = tokens_[m];
            if (e.kind == LocalNameToken::Directive) continue;
            if (e.text == "(" || e.text == "{" || e.text == "[") ++depth;
            if (e.text == ")" || e.text == "}" || e.text == "]") --depth;
            if (depth == 0 && e.text == ",") {
                expectName = true;
                continue;
            }
            if (expectName && e.kind == LocalNameToken::Identifier) {
                Add(e.text, e.line, true);
                expectName = false;
            }
        }
    }

    // Looks for a ')' that closes the outermost level with a ':' right behind it, as in `A::A(int
    // n) : n_(n)`. "::" is a token of its own and does not match.
    bool HasMemberInitializers(const std::vector<std::size_t>& decl, std::size_t head) const {
        int depth = 0;
        for (std::size_t m = head; m < decl.size(); ++m) {
            const std::string x = Word(decl, m);
            if (x == "(") ++depth;
            if (x == ")" && --depth == 0 && Word(decl, m + 1) == ":") return true;
        }
        return false;
    }

    // The index in `decl` of a function's name (before its parameter list),
    // kNoIndex when the declaration declares no function.
    std::size_t FunctionNameIndex(const std::vector<std::size_t>& decl, std::size_t head) const {
        // The first '(' outside template arguments decides, and the name is the token before it.
        // In `std::function<void(int)> Make(int n)` the '(' after `void` is at angle depth 1 and
        // is ignored, so the result points at `Make`. An '=' met earlier means an initialized
        // variable.
        int angle = 0;
        for (std::size_t m = head; m < decl.size(); ++m) {
            const LocalNameToken& x = tokens_[decl[m]];
            if (x.text == "=" && angle == 0) return kNoIndex;
            if (x.text == "<") ++angle;
            if (x.text == ">" && angle > 0) --angle;
            if (x.text != "(" || angle > 0 || m == head) continue;
            const LocalNameToken& prev = tokens_[decl[m - 1]];
            if (prev.kind != LocalNameToken::Identifier) return kNoIndex;
            if (prev.text == "decltype" || prev.text == "alignas" || prev.text == "__attribute__" ||
                prev.text == "noexcept" || prev.text == "sizeof" || prev.text == "requires") {
                // These words take parentheses without being a function's name, so `decltype(x)
                // f()` still gives `f`.
                int depth = 0;  // skip the group and go on
                for (; m < decl.size(); ++m) {
                    if (Word(decl, m) == "(") ++depth;
                    if (Word(decl, m) == ")" && --depth == 0) break;
                }
                continue;
            }
            // `int (*f)(int)` has a keyword before its first '(' and is left for ReadDeclaration
            // to read as a variable.
            if (DeclarationKeywords().count(prev.text) && prev.text != "operator") return kNoIndex;
            return m - 1;
        }
        return kNoIndex;
    }

    // Records what one complete declaration defines. The order of the checks matters: forms known
    // by their first word are settled first, then functions, and what is left is read as variables
    // or typedefs. `hasBody` is true only when ReadBrace found a function's body, which tells a
    // definition from a prototype.
    void ReadDeclaration(const std::vector<std::size_t>& decl, const ScopePlace& place, bool hasBody) {
        const std::size_t head = HeadOf(decl);
        if (head >= decl.size()) return;
        auto lineOf = [&](std::size_t k) { return tokens_[decl[k]].line; };
        const std::string first = Word(decl, head);
        // HeadOf has removed the template headers, so a `template` still standing here is an
        // explicit instantiation, which brings no new name.
        if (first == "static_assert" || first == "friend" || first == "template") return;
        if (first == "using") {
            if (Word(decl, head + 1) == "namespace") {
                // Only the line and place are kept; whether the directive matters depends on the
                // other files and is decided in FindProblems.
                result_.usingDirectives.push_back({lineOf(head), place.space});
                return;
            }
            if (Word(decl, head + 2) == "=") {  // an alias
                // The target becomes the comparison text: two files that both say `using Id =
                // int;` agree, while a different target makes a clash.
                Add(Word(decl, head + 1), lineOf(head + 1), true, TextOf(decl, head + 3, decl.size()));
                return;
            }
            // A using-declaration brings its last name into this namespace.
            const std::size_t last = decl.size() - 1;
            // The whole declaration is the comparison text: `using std::swap;` records `swap` with
            // `using std :: swap`.
            if (tokens_[decl[last]].kind == LocalNameToken::Identifier)
                Add(Word(decl, last), lineOf(last), true, TextOf(decl, head, decl.size()));
            return;
        }
        if (first == "namespace") {  // namespace alias = target;
            Add(Word(decl, head + 1), lineOf(head + 1), true, TextOf(decl, head + 3, decl.size()));
            return;
        }
        bool isStatic = false, isExtern = false, isTypedef = false;
        // Stops at the first '=' or '(' so that words in an initializer or a parameter list are
        // not taken for specifiers of the declaration itself.
        for (std::size_t m = head; m < decl.size(); ++m) {
            const LocalNameToken& x = tokens_[decl[m]];
            if (x.text == "=" || x.text == "(") break;
            if (x.kind != LocalNameToken::Identifier) continue;
            if (x.text == "static") isStatic = true;
            if (x.text == "extern") isExtern = true;
            if (x.text == "typedef") isTypedef = true;
        }
        if (isExtern && !place.anonymous) return;  // a declaration of something elsewhere
        // A forward declaration of a class: "class X;", "enum class E : int;".
        if ((first == "class" || first == "struct" || first == "union" || first == "enum") &&
            std::find_if(decl.begin() + static_cast<std::ptrdiff_t>(head), decl.end(), [&](std::size_t t) {
                return tokens_[t].text == "=" || tokens_[t].text == "(";
            }) == decl.end()) {
            // In an anonymous namespace the declared type is the file's own, so its name counts.
            // In a named one several files may declare the same type, so nothing is recorded.
            if (place.anonymous) {
                std::size_t m = head + 1;
                if (Word(decl, m) == "class" || Word(decl, m) == "struct") ++m;
                // `m` can be one past the end when no name follows. The line lookup is clamped for
                // that case, and Add drops the empty name.
                Add(Word(decl, m), lineOf(std::min(m, decl.size() - 1)), true);
            }
            return;
        }
        const std::size_t fn = FunctionNameIndex(decl, head);
        if (fn != kNoIndex && !isTypedef) {
            const std::string name = Word(decl, fn);
            if (name == "operator") return;
            const std::string before = fn > head ? Word(decl, fn - 1) : std::string();
            if (before == "::" || before == "operator" || before == "~") return;  // defined elsewhere
            // A function pointer "T (*name)(...)" is a variable.
            if ((Word(decl, fn + 2) == "*" || Word(decl, fn + 2) == "&") && fn + 3 < decl.size() &&
                tokens_[decl[fn + 3]].kind == LocalNameToken::Identifier) {
                // For `QString (*cb)(int)` FunctionNameIndex points at `QString`, which is no
                // keyword; '(' is then fn + 1, '*' is fn + 2 and `cb` is fn + 3.
                Add(Word(decl, fn + 3), lineOf(fn + 3), true);
                return;
            }
            // A function with external linkage is recorded only with its body, and as not local,
            // since other files may hold overloads of it. Its prototype alone records nothing.
            if (place.anonymous || isStatic) {
                Add(name, lineOf(fn), true);
            } else if (hasBody) {
                Add(name, lineOf(fn), false);
            }
            return;
        }
        // Variables and typedefs: the name before each declarator's
        // initializer or array bound. Any variable a .cpp defines is its own:
        // a constant has internal linkage, and a second global of one name
        // would not link.
        int depth = 0;
        // The last plain identifier of a declarator wins. In `static const QString a = x, b[2];`
        // the candidate is `QString` until `a` replaces it, `x` is ignored as initializer, the
        // comma records `a`, and the flush after the loop records `b`.
        std::string candidate;
        int candidateLine = 0;
        bool inInitializer = false;
        auto flush = [&] {
            if (!candidate.empty()) Add(candidate, candidateLine, true);
            candidate.clear();
        };
        for (std::size_t m = head; m < decl.size(); ++m) {
            const LocalNameToken& x = tokens_[decl[m]];
            if (x.text == "(" || x.text == "[" || x.text == "{" || x.text == "<") {
                // A pointer to a function: "T (*name)(...)".
                if (depth == 0 && !inInitializer && x.text == "(" &&
                    (Word(decl, m + 1) == "*" || Word(decl, m + 1) == "&") && m + 2 < decl.size() &&
                    tokens_[decl[m + 2]].kind == LocalNameToken::Identifier) {
                    // The name has to be taken here, because what stands inside brackets is
                    // skipped from now on.
                    candidate = Word(decl, m + 2);
                    candidateLine = lineOf(m + 2);
                }
                ++depth;
                continue;
            }
            if (x.text == ")" || x.text == "]" || x.text == "}" || x.text == ">") {
                if (depth > 0) --depth;
                continue;
            }
            if (depth > 0) continue;
            if (x.text == "=") {
                inInitializer = true;
                continue;
            }
            if (x.text == ",") {
                flush();
                inInitializer = false;
                continue;
            }
            if (inInitializer || x.kind != LocalNameToken::Identifier || DeclarationKeywords().count(x.text))
                continue;
            if (m > head && Word(decl, m - 1) == "::") {
                // `int A::count = 0;` ends up with no candidate and records nothing. In
                // `std::string s` the candidate is cleared at `string` and then set to `s`.
                candidate.clear();  // a qualified name: a member defined here
                continue;
            }
            candidate = x.text;
            candidateLine = x.line;
        }
        flush();
    }

    // The indices in each `decl` point into this vector, so it must not change while Run is
    // working.
    std::vector<LocalNameToken> tokens_;
    SourceNames result_;
};

// A file that opens `a::b` counts as opening `a` too. The "::" in the prefix keeps `ab` from
// matching `a`.
bool OpensNamespaceIn(const SourceNames& names, const std::string& space) {
    for (const std::string& s : names.namespaces) {
        if (s == space || s.rfind(space + "::", 0) == 0) return true;
    }
    return false;
}

}  // namespace

// Reads the given text alone and follows no #include, so names that come from headers are not
// seen.
SourceNames ScanSourceNames(const std::string& source) {
    return SourceNameScanner(TokenizeForLocalNames(source)).Run();
}

// Each target is checked by itself, so equal names in two targets never meet. Within a target the
// using-directives come first, then the clashes in order of name. An empty result means no problem
// was found.
std::vector<std::string> FindProblems(const std::map<std::string, TargetSources>& targets) {
    std::vector<std::string> problems;
    for (const auto& [target, files] : targets) {
        // Points into `targets`, so it must not outlive the caller's map; nothing is copied.
        struct Place {
            const std::string* file;
            const DefinedName* name;
        };
        std::map<std::string, std::vector<Place>> places;
        for (const auto& [file, names] : files) {
            std::set<std::string> seen;  // a name once per file
            for (const DefinedName& d : names.names) {
                // The insert fails on a repeat, so five overloads in one file make one place, and
                // only the first entry's line, linkage and alias count.
                if (seen.insert(d.name).second) places[d.name].push_back({&file, &d});
            }
            for (const UsingDirective& u : names.usingDirectives) {
                std::string reached;
                // At global scope the directive holds for the rest of the combined source,
                // whatever the other files contain. Inside a named namespace it matters only when
                // another file opens that namespace or one below it.
                if (u.space.empty()) {
                    reached = "every file after it";
                } else {
                    for (const auto& [other, otherNames] : files) {
                        // Entries are compared by address to leave out the file itself. One match
                        // is enough for the message, hence the break.
                        if (&other != &file && OpensNamespaceIn(otherNames, u.space)) {
                            reached = other + " (namespace " + u.space + ")";
                            break;
                        }
                    }
                }
                if (!reached.empty())
                    problems.push_back(file + ":" + std::to_string(u.line) +
                                       ": a using-directive at namespace scope reaches " + reached);
            }
        }
        for (const auto& entry : places) {
            // Named, not bound: clang 14 cannot capture a structured binding.
            const auto& name = entry.first;
            const auto& where = entry.second;
            if (where.size() < 2) continue;
            // Definitions that are all external, such as overloads of one function, may share a
            // name; it takes a local one to make a clash.
            const bool anyLocal = std::any_of(where.begin(), where.end(), [](const Place& p) { return p.name->local; });
            // Repeating the same alias at namespace scope is legal, so equal texts pass. Ordinary
            // names have an empty alias and would compare equal to each other, hence the test for
            // empty. If `a` is a namespace in one file and a function in another, the texts differ
            // and it is reported.
            const bool sameAlias = std::all_of(where.begin(), where.end(), [&](const Place& p) {
                return !p.name->alias.empty() && p.name->alias == where.front().name->alias;
            });
            if (!anyLocal || sameAlias) continue;
            // Gives, for example, `app: kMax is defined in 2 files: /s/a.cpp:3 /s/b.cpp:8
            // (external)`.
            std::string line = target + ": " + name + " is defined in " + std::to_string(where.size()) + " files:";
            for (const Place& p : where) {
                line += " " + *p.file + ":" + std::to_string(p.name->line);
                if (!p.name->local) line += " (external)";
            }
            problems.push_back(line);
        }
    }
    return problems;
}

}  // namespace unitynames
