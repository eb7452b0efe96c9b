// The program header and the header-less identification: a header from a
// package or a device is any 64 bytes, a tail check any word.
#include "fuzz_input.h"
#include "package/identification.h"
#include "package/program_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  isp::fuzz::FuzzInput in(data, size);
  const std::uint16_t tailCheck = in.Word();
  const isp::ShortStr header = in.Short();
  isp::ProgramDescription description;
  std::uint8_t language = 0;
  isp::ParseHeader(header, description, language);
  (void)isp::VersionText(description);
  (void)isp::LanguageName(language);
  bool clock24 = false;
  isp::ProgramDescription identified;
  isp::IdentifyByCheck(header, tailCheck, identified, language, clock24);
  (void)isp::VersionText(identified);
  isp::LangFromText(in.Text(4096), language);
  return 0;
}
