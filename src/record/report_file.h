#pragma once

#include <ostream>
#include <string>

#include "record/report_line.h"
#include "record/run_record.h"
#include "seams/append_only_file.h"

namespace isp {

// The report of --report: a line per run appended to a file that other
// processes (other updaters of a production line) may append to at the same
// time. A line is written whole or not at all: built in memory, appended
// with one write, and when the write took only part of it (a full disk) the
// part is taken back off the file. A CSV report that is new or empty gets
// its header line first, in the same write. The first failure is reported
// on `err`, naming the file; later runs try again but say nothing more. A
// failed report never changes a run's outcome.
class ReportFile {
 public:
  ReportFile(AppendOnlyFile& file, ReportFormat format, std::ostream& err, std::string name)
      : file_(file), format_(format), err_(err), name_(std::move(name)) {}

  // Appends the record's line; false when the file does not hold it.
  bool Append(const RunRecord& record);

 private:
  void ReportFailure(const std::string& why);

  AppendOnlyFile& file_;
  ReportFormat format_;
  std::ostream& err_;
  std::string name_;
  bool failureReported_ = false;
};

}  // namespace isp
