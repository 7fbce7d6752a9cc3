#pragma once

// The build compiles several source files of a target in one compiler run
// (a unity build). The names a source file keeps to itself (an anonymous
// namespace, `static`, a namespace-scope constant, a class, alias or macro
// defined in the .cpp) then meet the names of the files after it in the same
// run: a second definition is an error, and a second function of one name
// with other parameters is worse: a call can silently reach the other file's
// function. Which files share a run depends on the batch size and on every
// file listed before them, so this check asks more than any one batch size
// does: within a target, each such name is defined by one source file only.
//
// It reads the files as text (comments, strings and preprocessor lines
// understood), so it also sees the names of code that is compiled out.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace unitynames {

// A name a source file defines at namespace scope.
struct DefinedName {
    std::string name;
    int line = 0;
    // True for a name kept to the file; false for a function of external
    // linkage defined here, which may share its name with the overloads of
    // other files but not with another file's own helper.
    bool local = true;
    // For an alias (using X = ...; namespace X = ...; using N::X;): what it
    // stands for. The same alias may stand in several files: a different one
    // is a compile error, never a silent change of meaning.
    std::string alias;
};

// A using-directive at namespace scope.
struct UsingDirective {
    int line = 0;
    // The named namespace it lies in ("a::b"); empty for the global or an
    // anonymous namespace, whose directives reach every later file.
    std::string space;
};

struct SourceNames {
    std::vector<DefinedName> names;
    std::vector<UsingDirective> usingDirectives;
    // Every named namespace the file opens ("a", "a::b").
    std::set<std::string> namespaces;
};

SourceNames ScanSourceNames(const std::string& source);

// The files of one target with what they define.
using TargetSources = std::vector<std::pair<std::string, SourceNames>>;

// One line per problem: a name that two files of a target define (one of
// them keeping it to itself), or a using-directive that reaches another file.
std::vector<std::string> FindProblems(const std::map<std::string, TargetSources>& targets);

}  // namespace unitynames
