/*
 * Appends one report line per run and undoes a partial write, judging by the number of bytes the
 * file took.
 */
#include "record/report_file.h"

namespace isp {

bool ReportFile::Append(const RunRecord& record) {
  std::string text = ReportLine(record, format_);
  // The header joins the line before the write, so the byte count covers both and taking back a
  // partial write leaves no lone header behind.
  if (format_ == ReportFormat::kCsv && file_.Size() == 0) text = CsvHeader() + text;
  const AppendOnlyFile::Appended appended = file_.Append(text);
  if (appended.bytes == text.size()) return true;
  if (appended.bytes == 0) {
    ReportFailure(appended.error);
  } else if (file_.TakeBack(appended.bytes)) {
    ReportFailure(appended.error + "; the part written was taken back");
  } else {
    ReportFailure(appended.error + "; a part of the line remains at the end of the file");
  }
  return false;
}

void ReportFile::ReportFailure(const std::string& why) {
  if (failureReported_) return;
  failureReported_ = true;
  err_ << "isp: cannot write the report file " << name_ << ": " << why
       << "; the lines of this and later runs may be missing\n"
       << std::flush;
}

}  // namespace isp
