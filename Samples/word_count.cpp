// Counts the words of the files named on the command line, the way a quick listing tool might.
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    long total = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::cerr << argv[i] << ": cannot open\n";
            continue;
        }
        long words = 0;
        for (std::string word; in >> word;)
            ++words;
        std::cout << words << '\t' << argv[i] << '\n';
        total += words;
    }
    std::cout << total << "\ttotal\n";
    return 0;
}
