// check_file_local_names MANIFEST
//
// MANIFEST has one line per source file: the target's name, a tab and the
// file's absolute path. Prints every name that two files of one target
// define (see FileLocalNames.h) and every using-directive that reaches
// another file, and exits 1 when there is any, 0 when there is none, 2 when
// it cannot read its input.

#include "unity/FileLocalNames.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: check_file_local_names MANIFEST\n";
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::cerr << "check_file_local_names: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::map<std::string, unitynames::SourceNames> scanned;
    std::map<std::string, unitynames::TargetSources> targets;
    std::string row;
    while (std::getline(manifest, row)) {
        const auto tab = row.find('\t');
        if (tab == std::string::npos) continue;
        const std::string file = row.substr(tab + 1);
        auto known = scanned.find(file);
        if (known == scanned.end()) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::cerr << "check_file_local_names: cannot read " << file << "\n";
                return 2;
            }
            std::ostringstream text;
            text << in.rdbuf();
            known = scanned.emplace(file, unitynames::ScanSourceNames(text.str())).first;
        }
        targets[row.substr(0, tab)].emplace_back(file, known->second);
    }
    if (targets.empty()) {
        std::cerr << "check_file_local_names: " << argv[1] << " names no source file\n";
        return 2;
    }
    const std::vector<std::string> problems = unitynames::FindProblems(targets);
    for (const std::string& p : problems) std::cout << p << "\n";
    if (!problems.empty()) {
        std::cout << problems.size() << " problem(s) in " << scanned.size() << " files of " << targets.size()
                  << " targets. A unity build compiles the files of a target together: give each name a file "
                     "keeps to itself a name of its own within the target (or share one helper), and keep "
                     "using-directives inside functions or in a namespace of the file's own.\n";
        return 1;
    }
    std::cout << "Every name a file keeps to itself is its own within its target (" << scanned.size()
              << " files of " << targets.size() << " targets).\n";
    return 0;
}
