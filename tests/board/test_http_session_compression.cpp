// Compressed answers against the demo board over real TLS: asked for with every request, decoded
// whether asked or not, into the same page as a plain answer; one that does not decode whole fails.
#include "board/vacancy_extraction.h"
#include "board_test_support.h"
#include "page_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kadrum {
namespace {

using demo::ContentCoding;
using demo::WhenCompressed;
using testing::TrustingBoard;

// Pages are compared by two routes: as the row the extractor reads from the received bytes, and as
// the text Get returns. A test takes the board's plain page first, scripts a coded form of the
// same card, and expects equal results or, for damaged bytes, a failure with nothing delivered.
// Board and session last for one test, and the board comes first because the session is built from
// it.
class HttpSessionCompressionTest : public ::testing::Test {
protected:
    QString Url(const QString& path) const { return testing::UrlOf(board, path.toStdString()); }

    // Returns a value, so it cannot use ASSERT, which needs a void function. A failure is recorded
    // and an empty row returned, which then differs from the plain row in the caller's comparison.
    VacancyRow RowOf(const pages::DemoVacancy& card)
    {
        PageBytes page;
        EXPECT_TRUE(session.Receive({.url = Url(card.path)}, page));
        QStringList contactIds;
        Result<VacancyRow> row = ExtractVacancy(page, Url(card.path), contactIds);
        // The message after << is evaluated when the check fails, so Error() is not called on a
        // row that was read.
        EXPECT_TRUE(row) << row.Error().message.toStdString();
        return row ? std::move(row).Value() : VacancyRow();
    }

    demo::DemoBoard board;
    HttpSession session{TrustingBoard(board)};
};

TEST_F(HttpSessionCompressionTest, ACompressedCardGivesTheRowAndTextOfThePlainOne)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    // Both references are taken before any script is set for the card, so they come from the
    // board's own answer.
    const VacancyRow plain = RowOf(card);
    // An empty reference would equal the empty row RowOf returns on failure, and every comparison
    // below would pass for nothing.
    ASSERT_FALSE(plain.vacName.isEmpty());
    const QString plainText = testing::TextOf(session.Get(Url(card.path)));

    // Each coding comes in two ways: sent because the request named it, and sent regardless. The
    // session has to decode by what the answer says, not by what it asked for.
    const struct {
        const char* name;
        ContentCoding coding;
        WhenCompressed when;
    } cases[] = {
        {"gzip, asked", ContentCoding::Gzip, WhenCompressed::WhenAsked},
        {"gzip, unasked", ContentCoding::Gzip, WhenCompressed::Always},
        {"br, asked", ContentCoding::Brotli, WhenCompressed::WhenAsked},
        {"br, unasked", ContentCoding::Brotli, WhenCompressed::Always},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The step has to repeat because a round asks for the card twice, once through RowOf and
        // once through Get.
        board.Script().Set(card.path.toStdString(), {demo::CompressedAnswer(c.coding, c.when)},
                           demo::BoardScript::WhenUsedUp::RepeatLast);
        // Makes at(0) below the first request of this round and not that of an earlier one.
        board.ClearRequests();
        EXPECT_EQ(RowOf(card), plain);
        EXPECT_EQ(testing::TextOf(session.Get(Url(card.path))), plainText);
        // Asked: the board compressed because the request named the coding.
        EXPECT_TRUE(demo::AcceptsCoding(board.Requests().at(0).Header("Accept-Encoding"), c.coding));
    }
}

// The board's own page, coded by `code` and sent with `name` as its Content-Encoding.
demo::ScriptStep CodedAnswer(std::string name, std::function<std::string(const std::string& page)> code)
{
    // Captures by copy, since the step runs when the board answers, long after this function has
    // returned.
    return [=](const demo::BoardRequest&, const demo::OwnAnswer& own) {
        demo::BoardReply reply = own();
        reply.body = code(reply.body);
        // Added to the headers already there, not put in place of one, which lets a caller append
        // a second Content-Encoding line.
        reply.headers.emplace_back("Content-Encoding", name);
        return reply;
    };
}

// The page in `coding`, then damaged by `damage` as a broken proxy or connection would leave it;
// sent under `name`.
demo::ScriptStep DamagedAnswer(ContentCoding coding, std::string name, std::function<void(std::string&)> damage)
{
    // The damage is done after coding, so the header announces a coding that the bytes no longer
    // fulfil.
    return CodedAnswer(std::move(name), [=](const std::string& page) {
        std::string bytes = demo::Encode(page, coding);
        damage(bytes);
        return bytes;
    });
}

void CutInHalf(std::string& bytes) { bytes.resize(bytes.size() / 2); }
void CutTheLastByte(std::string& bytes) { bytes.pop_back(); }
// Flipping bits with XOR changes the byte whatever its value was; writing a fixed one might happen
// to leave it as it is.
void AlterTheMiddle(std::string& bytes) { bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55); }
// The gzip trailer: the CRC of the decoded bytes, then their size modulo 2^32.
void AlterTheChecksum(std::string& bytes) { bytes[bytes.size() - 8] = char(bytes[bytes.size() - 8] ^ 1); }
// The size is stored lowest byte first, so these four bytes claim 16. The length is passed along
// because the text would otherwise end at its first zero byte.
void UnderstateTheSize(std::string& bytes) { bytes.replace(bytes.size() - 4, 4, std::string("\x10\0\0\0", 4)); }
// The last byte is the highest of the size, so adding 1 to it raises the claimed size by 2^24, or
// 16777216 bytes.
void OverstateTheSize(std::string& bytes) { bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] + 1); }

// A coded answer that does not decode whole is a transfer failure, as a dropped connection is: the
// next try may get it whole. A cut answer is never read as a shorter page.
TEST_F(HttpSessionCompressionTest, ACompressedAnswerThatDoesNotDecodeWholeFails)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    // The last two rows leave the bytes whole and fail by the name alone: gzip data announced as
    // br, and a coding the session has no decoder for. The rows with "tail" hold a complete page
    // and must fail as well.
    const struct {
        const char* name;
        demo::ScriptStep answer;
    } cases[] = {
        {"gzip cut in half", DamagedAnswer(ContentCoding::Gzip, "gzip", &CutInHalf)},
        {"gzip without its last byte", DamagedAnswer(ContentCoding::Gzip, "gzip", &CutTheLastByte)},
        {"gzip altered", DamagedAnswer(ContentCoding::Gzip, "gzip", &AlterTheMiddle)},
        {"gzip with a wrong checksum", DamagedAnswer(ContentCoding::Gzip, "gzip", &AlterTheChecksum)},
        {"gzip understating its size", DamagedAnswer(ContentCoding::Gzip, "gzip", &UnderstateTheSize)},
        {"gzip overstating its size", DamagedAnswer(ContentCoding::Gzip, "gzip", &OverstateTheSize)},
        {"gzip followed by other bytes",
         DamagedAnswer(ContentCoding::Gzip, "gzip", [](std::string& bytes) { bytes += "tail"; })},
        {"br cut in half", DamagedAnswer(ContentCoding::Brotli, "br", &CutInHalf)},
        {"br without its last byte", DamagedAnswer(ContentCoding::Brotli, "br", &CutTheLastByte)},
        {"br altered", DamagedAnswer(ContentCoding::Brotli, "br", &AlterTheMiddle)},
        {"br followed by other bytes",
         DamagedAnswer(ContentCoding::Brotli, "br", [](std::string& bytes) { bytes += "tail"; })},
        {"gzip named br", DamagedAnswer(ContentCoding::Gzip, "br", [](std::string&) {})},
        {"a coding no decoder knows", DamagedAnswer(ContentCoding::Gzip, "x-kadrum", [](std::string&) {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.Script().Set(card.path.toStdString(), {c.answer});
        PageBytes page;
        const Result<HttpAnswer> answer = session.Receive({.url = Url(card.path)}, page);
        // Stops the test if the page was accepted, as the lines after it read Error().
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.Error().message,
                  QStringLiteral("Ошибка связи с сервером: Unrecognized or bad HTTP Content or Transfer-Encoding"));
        EXPECT_EQ(answer.Error().kind, FailureKind::Transport);
        EXPECT_TRUE(answer.Error().healsWithTime);
        // Part of a cut page may decode before the fault shows; none of it may reach the caller.
        EXPECT_TRUE(page.Bytes().isEmpty());
        // The session goes on with the next request.
        EXPECT_FALSE(testing::TextOf(session.Get(Url(demo::kLoginPath))).isEmpty());
    }
}

// What gzip allows besides one member, and what a board may send unasked, gives the plain page.
TEST_F(HttpSessionCompressionTest, EveryFormOfACodedPageGivesThePlainOne)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    const QString plainText = testing::TextOf(session.Get(Url(card.path)));
    // Two empty texts would compare equal, so the reference has to hold something.
    ASSERT_FALSE(plainText.isEmpty());
    const auto gzip = [](std::string_view bytes) { return demo::Encode(bytes, ContentCoding::Gzip); };
    const auto br = [](std::string_view bytes) { return demo::Encode(bytes, ContentCoding::Brotli); };
    // The rows that capture by reference use the gzip and br lambdas above, which live until the
    // loop is done. Where a header names two codings they stand in the order applied: for "gzip,
    // br" the page is packed with gzip first and br last, so decoding has to start from the end of
    // the list.
    const struct {
        const char* name;
        demo::ScriptStep answer;
    } cases[] = {
        {"gzip in two members", CodedAnswer("gzip",
                                            [&](const std::string& page) {
                                                // Each half is packed by itself and the two are
                                                // joined. A decoder that stops at the end of the
                                                // first member would return half the page.
                                                return gzip(std::string_view(page).substr(0, page.size() / 2))
                                                       + gzip(std::string_view(page).substr(page.size() / 2));
                                            })},
        {"x-gzip", CodedAnswer("x-gzip", gzip)},
        {"the coding named in capitals", CodedAnswer(" BR ", br)},
        {"identity, then br", CodedAnswer("identity, br", br)},
        {"gzip, then br", CodedAnswer("gzip, br", [&](const std::string& page) { return br(gzip(page)); })},
        {"the same in two header lines",
         [&](const demo::BoardRequest& request, const demo::OwnAnswer& own) {
             // Calls the step at once to get a reply whose header names gzip, then adds br on a
             // line of its own. The two lines have to be read as one list, in the order they were
             // sent.
             demo::BoardReply reply =
                 CodedAnswer("gzip", [&](const std::string& page) { return br(gzip(page)); })(request, own);
             reply.headers.emplace_back("Content-Encoding", "br");
             return reply;
         }},
        {"deflate as zlib wraps it",
         CodedAnswer("deflate",
                     [](const std::string& page) { return demo::DeflateOf(page, demo::DeflateWrapping::Zlib); })},
        {"deflate unwrapped",
         CodedAnswer("deflate",
                     [](const std::string& page) { return demo::DeflateOf(page, demo::DeflateWrapping::None); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.Script().Set(card.path.toStdString(), {c.answer});
        EXPECT_EQ(testing::TextOf(session.Get(Url(card.path))), plainText);
    }
}

// A sign-in answer the session could not decode reads as a refusal, though the board signed in.
TEST_F(HttpSessionCompressionTest, ACompressedSignInAnswerIsRead)
{
    // Compressed regardless of what the request asks for, so the test does not hang on the headers
    // of the HTTP/1.0 POST.
    board.Script().Set(demo::kSignInPath, {demo::CompressedAnswer(ContentCoding::Gzip, WhenCompressed::Always)});
    // Fetches the login page first, so that the sign-in follows an ordinary visit and comes while
    // a connection is open.
    ASSERT_TRUE(session.Get(Url(QString::fromLatin1(demo::kLoginPath))));
    const QByteArray body =
        R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"demo@example.org","password":"demo"}}})";
    HttpRequest signIn = testing::PostOf(Url(QString::fromLatin1(demo::kSignInPath)), body);
    signIn.headerLines = {"X-Requested-With: XMLHttpRequest"};
    signIn.contentType = "application/json";
    signIn.http10OnNewConnection = true;
    // The flag can be found in the decoded text alone, so finding it shows that the gzip body was
    // unpacked on the HTTP/1.0 route as well.
    EXPECT_THAT(testing::TextOf(session.Send(signIn)).toStdString(), ::testing::HasSubstr(R"("hasLogin":true)"));
}

}  // namespace
}  // namespace kadrum
