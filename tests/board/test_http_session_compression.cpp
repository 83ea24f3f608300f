// Compressed answers against the demo board over real TLS: asked for with every request, decoded
// whether asked or not, into the same page as a plain answer.
#include "board/vacancy_extraction.h"
#include "board_test_support.h"
#include "page_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kadrum {
namespace {

using demo::ContentCoding;
using demo::WhenCompressed;
using testing::TrustingBoard;

class HttpSessionCompressionTest : public ::testing::Test {
protected:
    QString Url(const QString& path) const { return testing::UrlOf(board, path.toStdString()); }

    VacancyRow RowOf(const pages::DemoVacancy& card)
    {
        PageBytes page;
        EXPECT_TRUE(session.Receive({.url = Url(card.path)}, page));
        QStringList contactIds;
        Result<VacancyRow> row = ExtractVacancy(page, Url(card.path), contactIds);
        EXPECT_TRUE(row) << row.Error().message.toStdString();
        return row ? std::move(row).Value() : VacancyRow();
    }

    demo::DemoBoard board;
    HttpSession session{TrustingBoard(board)};
};

TEST_F(HttpSessionCompressionTest, ACompressedCardGivesTheRowAndTextOfThePlainOne)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    const VacancyRow plain = RowOf(card);
    ASSERT_FALSE(plain.vacName.isEmpty());
    const QString plainText = testing::TextOf(session.Get(Url(card.path)));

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
        board.Script().Set(card.path.toStdString(), {demo::CompressedAnswer(c.coding, c.when)},
                           demo::BoardScript::WhenUsedUp::RepeatLast);
        board.ClearRequests();
        EXPECT_EQ(RowOf(card), plain);
        EXPECT_EQ(testing::TextOf(session.Get(Url(card.path))), plainText);
        // Asked: the board compressed because the request named the coding.
        EXPECT_TRUE(demo::AcceptsCoding(board.Requests().at(0).Header("Accept-Encoding"), c.coding));
    }
}

// A sign-in answer the session could not decode reads as a refusal, though the board signed in.
TEST_F(HttpSessionCompressionTest, ACompressedSignInAnswerIsRead)
{
    board.Script().Set(demo::kSignInPath, {demo::CompressedAnswer(ContentCoding::Gzip, WhenCompressed::Always)});
    ASSERT_TRUE(session.Get(Url(QString::fromLatin1(demo::kLoginPath))));
    const QByteArray body =
        R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"demo@example.org","password":"demo"}}})";
    HttpRequest signIn = testing::PostOf(Url(QString::fromLatin1(demo::kSignInPath)), body);
    signIn.headerLines = {"X-Requested-With: XMLHttpRequest"};
    signIn.contentType = "application/json";
    signIn.http10OnNewConnection = true;
    EXPECT_THAT(testing::TextOf(session.Send(signIn)).toStdString(), ::testing::HasSubstr(R"("hasLogin":true)"));
}

}  // namespace
}  // namespace kadrum
