/*
 * Declares one factory function per export format. Each returns a new TableWriter for the given
 * options, owned by the caller through a unique_ptr. Callers choose the function for the wanted
 * format and then drive the writer only through the TableWriter interface.
 */
#pragma once

#include "exchange/export/ExportOptions.h"
#include "exchange/export/TableWriter.h"

#include <memory>

// The writer of each export format, one function per format. Each lives in
// its own file of this folder.
namespace exchange {

std::unique_ptr<TableWriter> makeTextWriter(const ExportOptions& options); // delimited or fixed
std::unique_ptr<TableWriter> makeCsvWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeHtmlWriter(const ExportOptions& options);
// The XLSX writer holds up to 1,048,576 rows, with memory that does not grow with them.
std::unique_ptr<TableWriter> makeXlsxWriter(const ExportOptions& options);
// The XLS writer builds a BIFF8 compound file itself and refuses more than 65,536 rows or 256
// columns.
std::unique_ptr<TableWriter> makeXlsWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeOdsWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeOdtWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeDocxWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeRtfWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makePdfWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeSylkWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeDifWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeWksWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeQuattroProWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeSqlWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeXmlWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeLdifWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeDbfWriter(const ExportOptions& options);
std::unique_ptr<TableWriter> makeSavWriter(const ExportOptions& options);
// Like every factory here, it only constructs the writer; files are opened by the writer's begin.
std::unique_ptr<TableWriter> makeSqliteWriter(const ExportOptions& options);

} // namespace exchange
