#pragma once

#include <string>

namespace store {
class PaymentStore;
}

namespace cli {

// The options of `tarvion-cli export`, as typed; empty: not given.
struct ExportOptions
{
    std::string out;
    std::string format;
    std::string columns; // NAME,NAME,...
    std::string delimiter;
    std::string encoding;
    std::string spec;
    bool titles = false;
};

// Writes the transfers of the opened store in the cursor's order with the
// column set of the stored language (`german`: the German one), prints the
// number of rows written and returns 0; a failure is raised as
// std::runtime_error with its message.
int runExport(store::PaymentStore& data, const ExportOptions& options,
              const std::string& dataDirectory, bool german);

} // namespace cli
