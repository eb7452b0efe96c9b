/*
 * Checks the constants of entry_constants.h while compiling and adds nothing that runs. The
 * constants are grouped by form, and the constexpr predicates of the form namespace test them,
 * with plain size checks where the bytes may have any value. The predicates read bytes through At,
 * which makes them unsigned, so a comparison with 0xFF also holds where char is signed. A new
 * constant is not picked up by itself: it needs its own assertion here.
 */
#include "devices/entry_constants.h"

// The forms the tool and the devices rely on; a value edited into another
// form stops the build here.
namespace isp::entry {
namespace {

using namespace form;

// Sixteen characters of text.
static_assert(IsText(kPhrase1, 16) && IsText(kPhrase58, 16));
static_assert(IsText(kPhrase3, 16) && IsText(kPhrase8, 16));
static_assert(IsText(kPhrase11, 16) && IsText(kPhrase13, 16) && IsText(kPhrase18, 16));
static_assert(IsText(kPhrase19b, 16) && IsText(kPhrase63, 16) && IsText(kPhrase64, 16));
static_assert(IsText(kPhrase99, 16));
// The W78E365 keypad's phrase differs from type 1's in its last character only.
static_assert(CountDifferences(kPhrase1, kPhrase58) == 1 && kPhrase1.back() != kPhrase58.back());

// Fourteen printable characters and CR LF, so this phrase also comes to sixteen bytes.
static_assert(IsTextWithCrLf(kPhrase5));

// Without the second argument IsPaired accepts 0xFF alone as the mark, so a single 0xFE fails the
// check.
static_assert(IsPaired(kPhrase6) && IsPaired(kPhrase57) && IsPaired(kPhrase9));
static_assert(IsPaired(kPhrase19) && IsPaired(kPhrase56));
// Counts bytes over the whole phrase; the marks are equal, so the characters decide. KEY19ISP and
// KEY56ESQ differ in 1/5, 9/6, I/E and P/Q, which makes 4.
static_assert(CountDifferences(kPhrase19, kPhrase56) == 4);
static_assert(IsPaired(kPhrase21) && IsPaired(kPhrase52) && IsPaired(kPhrase22));
static_assert(IsPaired(kPhrase23) && IsPaired(kPhrase65) && IsPaired(kPhrase66));
static_assert(IsPaired(kPhrase90) && IsPaired(kPhrase93));
static_assert(IsPaired(kPhrase254) && IsPaired(kPhrase255));

// With true, 0xFE is allowed and at least one is required, so a plainly paired phrase would fail
// here.
static_assert(IsPaired(kPhrase49, true) && IsPaired(kPhrase92, true));

// These phrases hold a zero byte after their fifth byte. The size check catches a literal written
// without the Bytes helper, which would end there with 5 bytes.
static_assert(kPhrase35.size() == 14 && kPhrase103.size() == 14);
static_assert(IsOscilloscopePhrase(kPhrase46));
static_assert(IsText(kPhrase47, 15));
static_assert(IsEthernetPhrase(kPhrase50) && IsEthernetPhrase(kPhrase62));
static_assert(IsText(kPhrase67, 14) && IsText(kPhrase89, 14));
static_assert(IsModemText(kPhrase100) && IsModemText(kPhrase102));

static_assert(IsText(kPhrase12, 16) && IsText(kPhrase25, 16) && IsText(kPhrase26, 16));
static_assert(IsText(kPhrase27, 16) && IsText(kPhrase28, 16) && IsText(kPhrase29, 16));
static_assert(IsText(kPhrase30, 16) && IsText(kPhrase33, 16) && IsText(kPhrase34, 16));
static_assert(IsText(kPhrase36, 16) && IsText(kPhrase37, 16) && IsText(kPhrase40, 16));
static_assert(IsText(kPhrase41, 16) && IsText(kPhrase42, 16) && IsText(kPhrase61, 16));
static_assert(IsText(kPhrase17, 16) && IsText(kPhrase31, 16) && IsText(kPhrase32, 16));

static_assert(IsLetterHeaded(kGreeting7, 9) && IsLetterHeaded(kAnswer7, 9));
static_assert(IsLetterHeaded(kReplyPrefix7, 6));
static_assert(kCommand10.size() == 7 && kCommand24.size() == 2);
static_assert(kWakePattern76.size() == 6 && kWakePattern91.size() == 5);
// IsUsbFrame recomputes the check over the seven bytes after the length. For type 87 the
// rotate-sum ends at 0x5BD6, whose complement 0xA429 gives the last two bytes, A4 and 29. An edit
// of the word or the guard value needs a new check.
static_assert(IsUsbFrame(kUsbFrame87) && IsUsbFrame(kUsbFrame96) && IsUsbFrame(kUsbFrame98));

static_assert(IsCardPair(kCardRequest14, kCardAnswer14) &&
              IsCardPair(kCardRequest15, kCardAnswer15));
static_assert(IsCardPair(kCardRequest16, kCardAnswer16) &&
              IsCardPair(kCardRequest20, kCardAnswer20));
static_assert(IsCardPair(kCardRequest59, kCardAnswer59) &&
              IsCardPair(kCardRequest60, kCardAnswer60));
// A card reply starts with its address (0..15); nothing a card sends after
// it may look like an address.
static_assert(kCardRefusal > 15);

static_assert(kChallengePrefix.size() == 3 && kChallengeAnswerWord.size() == 3);
static_assert(IsLetter(At(kChallengeAnswerWord, 0)) && IsLetter(At(kChallengeAnswerWord, 1)) &&
              IsLetter(At(kChallengeAnswerWord, 2)));
static_assert(kChallengeCharPrefix95.size() == 6);

// The number counts the hexadecimal digits alone; "$" and CR LF add three, so these lines have 7
// bytes.
static_assert(IsServiceLine(kServiceProbeRequest, 4) && IsServiceLine(kServiceProbeReply, 4));
static_assert(IsServiceLine(kServiceRestoreCommand, 8));
static_assert(kServiceRestoreReplyPrefix.size() == 3 && kServiceRestoreReplyPrefix[0] == '$' &&
              IsUpperHex(At(kServiceRestoreReplyPrefix, 1)) &&
              IsUpperHex(At(kServiceRestoreReplyPrefix, 2)));

}  // namespace
}  // namespace isp::entry
