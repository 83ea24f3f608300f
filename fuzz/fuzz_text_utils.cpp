// The six text functions (and TrimControls) on any text and any markers. Input: a mode byte, then
// "text \x01 marker1 \x01 marker2 \x01 marker3" (see fuzz_input.h).
#include "fuzz_input.h"
#include "text/html_cleaning.h"
#include "text/html_entities.h"
#include "text/replace_all.h"
#include "text/text_cutting.h"
#include "text/url_parameters.h"

using namespace kadrum;
using kadrum::fuzz::Require;

namespace {

bool NoneOf(const QString& text, QStringView characters)
{
    for (const QChar c : characters)
        if (text.contains(c)) return false;
    return true;
}

// `result` is `original` with at most one contiguous piece taken out.
bool OnePieceRemoved(const QString& original, const QString& result)
{
    // A longer result fails at once, and the check also keeps the index into `original` in the
    // suffix loop from going below zero.
    if (result.size() > original.size()) return false;
    qsizetype prefix = 0;
    while (prefix < result.size() && result[prefix] == original[prefix]) ++prefix;
    // The suffix may use only what the prefix left. With "aaa" cut to "aa" the prefix takes 2 and
    // the suffix 0; without the bound the suffix would add 2 more, and the sum 4 would miss the
    // size 2.
    qsizetype suffix = 0;
    while (suffix < result.size() - prefix
           && result[result.size() - 1 - suffix] == original[original.size() - 1 - suffix])
        ++suffix;
    // For "a?p=1&b" cut to "a?b" the prefix is 2 and the suffix 1, which makes 3, the whole
    // result. An unchanged text passes too, as a cut of nothing.
    return prefix + suffix == result.size();
}

void CheckExtractBetween(const QString& text, const QString& start, const QString& second, const QString& end)
{
    const QString result = ExtractBetween(text, start, second, end);
    Require(result.isEmpty() || text.contains(result), "ExtractBetween gives a piece of the text");
    // The end marker is its first occurrence after the anchor, so the piece cannot hold it.
    Require(end.isEmpty() || !result.contains(end), "ExtractBetween stops at the first end marker");
    // This happens for each input without a separator, because Arguments fills the missing parts
    // with empty strings.
    if (start.isEmpty() && second.isEmpty() && end.isEmpty())
        Require(result == text, "ExtractBetween without markers gives the whole text");
}

void CheckRemoveUrlParam(const QString& address, const QString& name)
{
    const QString result = RemoveUrlParam(address, name);
    Require(result.size() <= address.size(), "RemoveUrlParam never lengthens the address");
    Require(OnePieceRemoved(address, result), "RemoveUrlParam takes out one piece");
    // The name counts only between '?' or '&' and '=': "page" is absent from "a?mypage=2", so that
    // address must come back unchanged.
    const bool present = address.contains(u'?' + name + u'=') || address.contains(u'&' + name + u'=');
    if (!present) Require(result == address, "RemoveUrlParam leaves an address without the parameter");
}

void CheckReplaceAll(const QString& text, const QString& oldPattern, const QString& newPattern)
{
    Require(ReplaceAll(text, QString(), newPattern) == text, "ReplaceAll with an empty old pattern is the identity");
    // QString::replace puts the new text around every character when the old pattern is empty, so
    // the comparison below holds only for a non-empty one.
    if (oldPattern.isEmpty()) return;
    // Qt's replace also works left to right on the original text without overlaps: same result.
    Require(ReplaceAll(text, oldPattern, newPattern) == QString(text).replace(oldPattern, newPattern),
            "ReplaceAll agrees with QString::replace");
}

void CheckDecodeAndClean(const QString& text)
{
    const QString decoded = DecodeHtmlEntities(text);
    Require(decoded.size() <= text.size(), "DecodeHtmlEntities is never longer than its input");
    if (!text.contains(u'&') && !text.contains(QChar(u'\0')))
        Require(decoded == text, "DecodeHtmlEntities copies a text without references");

    const QString clean = CleanHtmlText(text);
    Require(clean.size() <= text.size(), "CleanHtmlText is never longer than its input");
    Require(NoneOf(clean, u"<\r\n;"), "CleanHtmlText leaves no '<', line break or ';'");
}

void CheckSmallOnes(const QString& text)
{
    const QString plain = NullToEmpty(text);
    // The match is exact: "NULL" or " null" must come back unchanged.
    Require(text == u"null" ? plain.isEmpty() : plain == text, "NullToEmpty empties only \"null\"");

    const QString trimmed = TrimControls(text);
    // The empty case comes first because front() and back() need at least one character.
    Require(trimmed.isEmpty() || (trimmed.front().unicode() > 0x20 && trimmed.back().unicode() > 0x20),
            "TrimControls leaves no control or space at the ends");
    Require(trimmed.isEmpty() || text.contains(trimmed), "TrimControls gives a piece of the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parts serve several checks: args[1] is in turn the start marker, the parameter name and
    // the old pattern.
    const QStringList args = kadrum::fuzz::Arguments(kadrum::fuzz::TextOfInput(data, size), 4);
    const QString& text = args[0];
    CheckExtractBetween(text, args[1], args[2], args[3]);
    CheckRemoveUrlParam(text, args[1]);
    CheckReplaceAll(text, args[1], args[2]);
    CheckDecodeAndClean(text);
    CheckSmallOnes(text);
    return 0;
}
