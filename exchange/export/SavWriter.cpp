#include "exchange/export/Writers.h"

namespace exchange {

namespace {

class NotYetWriter final : public TableWriter
{
public:
    bool begin(const std::string&, const std::vector<ExportColumn>&) override
    {
        return fail("not yet written");
    }
    bool writeRow(const ExportRow&) override { return false; }
    bool finish() override { return false; }
};

} // namespace

std::unique_ptr<TableWriter> makeSavWriter(const ExportOptions&)
{
    return std::make_unique<NotYetWriter>();
}

} // namespace exchange
