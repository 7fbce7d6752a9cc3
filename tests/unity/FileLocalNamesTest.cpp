/*
 * Runs the name scanner and the pair check on small C++ sources held as string literals, so the
 * names inside them need not exist in this program. Scan cases go through ScanSourceNames alone
 * and compare what it found with a list. Pair cases scan two sources, place them in one target and
 * ask FindProblems whether they clash, so they depend on the scanner as well: when both suites
 * fail, start with the scan cases.
 */
#include "unity/FileLocalNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using unitynames::FindProblems;
using unitynames::ScanSourceNames;
using unitynames::SourceNames;
using unitynames::TargetSources;

// "name" for a name kept to the file, "name!" for a function of external
// linkage defined in it.
std::vector<std::string> NamesOf(const SourceNames& scanned) {
    std::vector<std::string> names;
    // The mark goes on before the sort, so it is part of the compared text: an exported function
    // reported as local gives "Exported" where "Exported!" is expected, and the case fails.
    for (const auto& d : scanned.names) names.push_back(d.name + (d.local ? "" : "!"));
    // Expected lists can then ignore the order of definition. The order is by character code,
    // capitals before small letters: Tell, kName and Exported! become Exported!, Tell, kName.
    // Duplicates stay, so a name reported twice fails its case.
    std::sort(names.begin(), names.end());
    return names;
}

struct ScanCase {
    const char* what;
    const char* source;
    // Must be written in the sorted order NamesOf returns, with "!" where it applies; an empty
    // list means the source defines no name that counts.
    std::vector<std::string> names;

    // GoogleTest finds this by argument-dependent lookup and prints the label for the parameter;
    // without it the struct would be shown as raw bytes.
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

class ScanSource : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanSource, FindsTheNamesAFileDefinesAtNamespaceScope) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(NamesOf(ScanSourceNames(c.source)), c.names) << c.source;
}

// What is left out matters as much as what is listed. GONE is missing because its #undef ends it
// before the next file, and kElsewhere and Declared because they are only declared at file scope,
// while Later counts since it is declared in an anonymous namespace. Hidden is expected although
// it stands under #if 0.
INSTANTIATE_TEST_SUITE_P(
    Declarations, ScanSource,
    ::testing::Values(
        ScanCase{"anonymous namespace", "namespace {\nint Helper(int x) { return x; }\nconstexpr int kLimit = 3;\n}",
                 {"Helper", "kLimit"}},
        ScanCase{"static and constants at file scope",
                 "static void Tell() {}\nconst QString kName = QStringLiteral(\"a\");\nint Exported() { return 1; }",
                 {"Exported!", "Tell", "kName"}},
        ScanCase{"members and namespace members defined here are no new names",
                 "int Store::Read() const { return 1; }\nvoid Codec::Write(int) {}\n"
                 "const int Store::kSize = 2;\nStore::Store() : a_{1}, b_(2) { Call({3}); }",
                 {}},
        ScanCase{"types, aliases and unscoped enumerators",
                 "namespace {\nstruct Item { int id; };\nclass Scope final : public Base {};\n"
                 "enum Color { kRed, kBlue = 2 };\nenum class Mode : int { A, B };\nusing Ids = std::vector<int>;\n}",
                 {"Color", "Ids", "Item", "Mode", "Scope", "kBlue", "kRed"}},
        ScanCase{"an initializer's braces, lambdas and templates",
                 "namespace {\nconstexpr Row kRows[] = {{1, \"a}\"}, {2, R\"x(})x\"}};\n"
                 "const auto kPick = [](int a) { return a; };\n"
                 "template <class T, int N = (1 > 0)>\nT Twice(T v) { return v + v; }\n"
                 "std::function<void(int)> kCall{[](int) {}};\n}",
                 {"Twice", "kCall", "kPick", "kRows"}},
        ScanCase{"comments, strings and compiled-out code",
                 "// int Commented();\n/* void Block() {} */\nconst char* kText = \"void Quoted() {}\";\n"
                 "#if 0\nstatic int Hidden;\n#endif",
                 {"Hidden", "kText"}},
        ScanCase{"macros that reach the next files",
                 "#define KEPT(x) (x)\n#define GONE 1\n#undef GONE\nTEST(Suite, Case) { int local = 0; }\n"
                 "Q_GLOBAL_STATIC(Registry, theRegistry)",
                 {"KEPT", "theRegistry"}},
        ScanCase{"function pointers, extern blocks and forward declarations",
                 "namespace {\nvoid (*kHook)(int) = nullptr;\nclass Later;\n}\nextern int kElsewhere;\n"
                 "extern \"C\" {\nstatic int Entry() { return 0; }\n}\nclass Declared;",
                 {"Entry", "Later", "kHook"}},
        ScanCase{"named namespaces and using-declarations",
                 "namespace a::b {\nnamespace {\nint Deep() { return 0; }\n}\n}\nusing printqueue::JobInfo;\n"
                 "namespace Id = ToolId;",
                 {"Deep", "Id", "JobInfo", "a", "b"}}));

// Two files of one target: whether the pair would meet badly in a unity run.
struct PairCase {
    const char* what;
    const char* first;
    const char* second;
    // True asks for at least one reported problem; neither its wording nor the number of problems
    // is checked.
    bool problem;

    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.what; }
};

class TargetPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(TargetPair, NamesAProblemOnlyWhereTheFilesMeetBadly) {
    const PairCase& c = GetParam();
    std::map<std::string, TargetSources> targets;
    // Order matters: a using-directive reaches later files, so the cases that test one put it in
    // the first source, which becomes a.cpp.
    targets["lib"] = {{"a.cpp", ScanSourceNames(c.first)}, {"b.cpp", ScanSourceNames(c.second)}};
    const std::vector<std::string> problems = FindProblems(targets);
    // On a failure the text shows the first unexpected problem, or "none" when an expected one was
    // not reported.
    EXPECT_EQ(!problems.empty(), c.problem) << (problems.empty() ? std::string("none") : problems.front());
}

// Several cases come in twos that differ in one respect. Two exported Render overloads pass, but
// an exported Show beside a local Show is a problem. A directive in atest does not touch btest,
// while one in support reaches a file opening support::inner, since that opens support too.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TargetPair,
    ::testing::Values(
        PairCase{"one helper name in two files",
                 "namespace {\nbool IsRightAngle(std::int16_t a) { return a == 0; }\n}",
                 "namespace {\nbool IsRightAngle(std::int64_t a) { return a == 0; }\n}", true},
        PairCase{"a helper and another file's exported function",
                 "int Show(Context& c) { return 0; }", "namespace {\nvoid Show(Context& c, int n) {}\n}", true},
        PairCase{"overloads exported by two files", "int Render(const A&) { return 0; }",
                 "int Render(const B&) { return 0; }", false},
        PairCase{"different names", "namespace {\nint kOne = 1;\n}", "static int kTwo = 2;", false},
        PairCase{"a namespace and another file's helper",
                 "namespace {\nnamespace Key {\nconstexpr int Left = 37;\n}\n}",
                 "namespace {\nQString Key(const QString& id) { return id; }\n}", true},
        PairCase{"one namespace opened by two files", "namespace LayoutPage {\nint A() { return 0; }\n}",
                 "namespace LayoutPage {\nint B() { return 0; }\n}", false},
        PairCase{"a macro left defined", "#define FIELD(x) x\n", "namespace {\nint FIELD = 0;\n}", true},
        PairCase{"the same alias", "namespace {\nnamespace Id = ToolId;\nusing List = std::vector<int>;\n}",
                 "namespace Id = ToolId;\nusing List = std::vector<int>;", false},
        PairCase{"an alias of another thing", "using List = std::vector<int>;", "using List = std::list<int>;",
                 true},
        PairCase{"a using-directive at file scope", "using namespace LayoutCodec;\nint A() { return 0; }",
                 "int B() { return 0; }", true},
        PairCase{"a using-directive in an anonymous namespace", "namespace {\nusing namespace std::chrono_literals;\n}",
                 "int B() { return 0; }", true},
        PairCase{"a using-directive in the file's own namespace",
                 "namespace atest {\nusing namespace printqueue;\nnamespace {\nint A() { return 0; }\n}\n}",
                 "namespace btest {\nusing namespace printqueue;\n}", false},
        PairCase{"a using-directive in a namespace the other file opens too",
                 "namespace support {\nusing namespace std::chrono_literals;\n}",
                 "namespace support::inner {\nint B() { return 0; }\n}", true},
        PairCase{"a using-directive inside a function", "void A() {\n    using namespace std::chrono_literals;\n}",
                 "int B() { return 0; }", false}));

}  // namespace
