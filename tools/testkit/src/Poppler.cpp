#include "dvtestkit/Poppler.h"

#include <sstream>

#include "dvtestkit/PeerProgram.h"

namespace dvtest {

bool PdfPageToPng(const std::string& pdf, const std::string& base, int dpi,
                  const std::vector<std::string>& options) {
    std::vector<std::string> args = {"pdftoppm", "-png", "-singlefile", "-r", std::to_string(dpi)};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(pdf);
    args.push_back(base);
    const PeerResult r = RunPeer(args);
    return r.ran && r.status == 0;
}

std::string PdfInfo(const std::string& pdf, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"pdfinfo"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(pdf);
    return RunPeer(args).out;
}

std::string PdfInfoValue(const std::string& pdf, const std::string& key) {
    std::istringstream lines(PdfInfo(pdf));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + ":", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of("\r ") + 1);
        return value;
    }
    return {};
}

} // namespace dvtest
