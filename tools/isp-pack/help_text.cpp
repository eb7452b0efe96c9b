/*
 * Holds the text that RunPackTool prints to its output stream for the command "help", which then
 * ends with kExitOk. The text is fixed and nothing in it is computed from the code it describes.
 * Ranges, defaults and exit codes are therefore stated twice, here and where they are applied, and
 * a change to one must be made by hand in the other: the kinds 1..4 and the default kinds in
 * HeaderFromOptions, the language codes in ParseLanguage, the exit codes in the catch clauses of
 * RunPackTool.
 */
#include "pack_tool.h"

namespace isp::pack {

// A const pointer at namespace scope has internal linkage unless an earlier declaration makes it
// extern, so the include above is needed for pack_tool.cpp to link against this text. The literal
// is raw: line breaks and indentation print as they stand, and a backslash would need no escape.
// It starts right after the opening parenthesis so that no blank line comes first, and its last
// line break ends the output. A closing parenthesis directly followed by a double quote would end
// the literal early, so the text must not contain that pair.
const char* const kPackToolHelp = R"(Usage: isp-pack COMMAND [OPTIONS] [--settings FILE]

Commands:
  image --class C -o OUT [header | --headerless identity] [--data FILE | --seed N]
        [--options HEX14]
      Makes a firmware image of class C (A32 A64 B24 B52 B56 B120 B248 B504
      C8 C28 C32 C56 C130 D512), as long as the class's image length.
      Program area: the bytes of FILE from its start (at most the program
      area), or by default a generator seeded with N (default 1) filling the
      first three quarters of the program area; the rest stays erased (0xFF).
      Header options (64-byte header at the class's header offset, written
      over the data; classes whose header lies beyond the program area, B24
      B52 B56 B248 B504 C8 C32 C130, also get a copy of it over the last 64
      bytes of the program area, where a device finds its description):
        --kind 1..4        header kind; default 3, or 4 when --lang is given
        --type N           device type code 0..255 (kinds 3, 4; default 0)
        --version d.dd     version (default 1.00)
        --date yyyy-mm-dd  build date (kinds 2..4; default 2026-01-01)
        --text T           header text, up to 32 bytes (kinds 3, 4)
        --lang L           language name (ENGLISH, POLISH, ...) or code 0..20,
                           or 255 to let the text decide (kind 4 only)
      Header-less images (A32 and A64 only): --headerless with either
        --id-version d.dd --clock 12|24   identified as that version, or
        --prototype                       identified as the prototype.
      The kind bytes of both header positions are made invalid and the last
      four bytes of the image are chosen so that the tail check names the
      wanted entry of the identification table.
      --options HEX14: the 7 option bytes of C8, C32 and C130, e.g.
        00000000000000 (the default). The signature table of table classes
      is computed last, over the program area as finally written.
  build --tool ISP -o OUT [--replace] IMAGE...
      Copies ISP to OUT and appends the package; the first IMAGE is program 1.
      OUT gets the permissions of ISP. An ISP that already carries a package
      is refused (exit 1), since the updater would see only the new one; with
      --replace its package is left out and the new one takes its place.
      A code-signed ISP is refused (exit 1): the package would break its
      signature. Sign the updater OUT after packing.
  record IMAGE -o OUT
      Writes IMAGE as a resource record (enciphered image and check word).
  list FILE
      Walks the package from the end of FILE and lists every record. In a
      code-signed FILE the package ends where the certificate table begins.
  verify FILE
      Checks every record of the package of FILE.

  --settings FILE   reads the package secrets from section [package] of FILE;
                    without it the built-in secrets are used
  --help            shows this text

  Numbers are decimal (leading zeros allowed) or 0x and hexadecimal digits.
  A settings file with another section, an unknown key, a malformed line or a
  malformed value is refused (exit 1) with its file, line and key.

  list and verify walk the package as the updater does and fail (exit 1) on a
  damaged trailer or a record whose check word does not match; verify also
  fails on a package without records.

Exit codes: 0 done; 1 bad input, a damaged or empty package, or an output
that could not be written; 2 a bad command line. An output file is written
completely or not at all, through a temporary file in its folder. Only a
regular file is replaced: an output that is a symbolic link, a FIFO, a device
or a folder, or that is one of the command's input files, is refused (exit 1)
and left as it is. --tool must be an executable program.
)";

}  // namespace isp::pack
