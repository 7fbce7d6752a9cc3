// cups_send_document QUEUE JOB FILE USER: sends FILE as the last document of
// the print job JOB of QUEUE on the scheduler that libcups names
// (CUPS_SERVER), with USER as the requesting user's name, as any local user
// can try with a job of someone else's. Asks no password: where the
// scheduler wants one, the request is refused. Prints the scheduler's
// answer; exit 0 when it took the document, 1 when it refused it, 2 when it
// could not be asked.

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: cups_send_document QUEUE JOB FILE USER\n");
        return 2;
    }
    const char* queue = argv[1];
    const int job = std::atoi(argv[2]);
    std::FILE* file = std::fopen(argv[3], "rb");
    if (file == nullptr || job <= 0) {
        std::fprintf(stderr, "cups_send_document: no job %s or no file %s\n", argv[2], argv[3]);
        if (file != nullptr) std::fclose(file);
        return 2;
    }
    std::vector<char> document;
    char piece[65536];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, file)) > 0;) document.insert(document.end(), piece, piece + n);
    std::fclose(file);

    cupsSetPasswordCB2(NoPassword, nullptr);
    cupsSetUser(argv[4]);
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 10000,
                                nullptr);
    if (http == nullptr) {
        std::printf("cannot reach %s\n", cupsServer());
        return 2;
    }
    httpSetTimeout(http, 10.0, nullptr, nullptr);
    const bool started = cupsStartDocument(http, queue, job, "document", CUPS_FORMAT_AUTO, 1) == HTTP_STATUS_CONTINUE;
    const bool written = started && cupsWriteRequestData(http, document.data(), document.size()) == HTTP_STATUS_CONTINUE;
    const ipp_status_t status = cupsFinishDocument(http, queue);
    const bool answered = httpError(http) == 0;
    httpClose(http);
    std::printf("%s: %s\n", ippErrorString(status), cupsLastErrorString());
    if (written && status <= IPP_STATUS_OK_CONFLICTING) return 0;
    return answered ? 1 : 2;
}
