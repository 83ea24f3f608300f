#include "run/harvest_run.h"

#include "board/http_board_client.h"
#include "net/http_session.h"
#include "run/card_walk_phase.h"
#include "run/phase_steps.h"
#include "run/run_history.h"
#include "run/saving_phase.h"
#include "run/search_phase.h"
#include "run/shown_file.h"
#include "run/sign_in_phase.h"

#include <memory>
#include <optional>

namespace kadrum {
namespace {

// The phases in their order; the first that does not end Done ends the run.
PhaseEnd RunPhases(RunContext& run)
{
    OpenHistory(run);
    if (const PhaseEnd signIn = SignInPhase(run); signIn != PhaseEnd::Done) return signIn;
    for (qsizetype index = 0; index < run.searches.size(); ++index) {
        if (const PhaseEnd search = SearchPhase(run, index); search != PhaseEnd::Done) return search;
    }
    FinishHistory(run);
    LeaveOutCardsDeliveredMeanwhile(run);
    ReportGaps(run);
    const SavedResults saved = SavingPhase(run, run.walk.partial);
    run.rowsLost = saved.rowsLost;
    run.resultsFile = saved.resultsFile;
    if (!run.resultsFile.isEmpty()) RecordDelivery(run);
    return PhaseEnd::Done;
}

// The phases under the run-wide handler; a run that is not ended early ends with empty bars.
PhaseEnd RunToTheEnd(RunContext& run)
{
    try {
        if (const PhaseEnd end = RunPhases(run); end != PhaseEnd::Done) return end;
    } catch (const std::exception& failure) {
        // The run-wide handler, for memory running out (the files and the history return their
        // failures); the normal ending follows, unless стоп was asked meanwhile.
        const Failure thrown = Failure::Of(FailureKind::UnreadablePage, QString::fromUtf8(failure.what()));
        if (ReportFailure(run, thrown).action == FailureAction::Stop) return PhaseEnd::Stopped;
    }
    run.walk.vacancyBar.position = 0;
    run.channel.ShowVacancyBar(run.walk.vacancyBar);
    run.walk.pageBar.position = 0;
    run.channel.ShowPageBar(run.walk.pageBar);
    return PhaseEnd::Done;
}

RunOutcome OutcomeOf(RunContext& run, PhaseEnd end)
{
    if (end == PhaseEnd::Done) {
        if (run.rowsLost) return RunOutcome::NotSaved;
        return run.HasGaps() ? RunOutcome::FinishedWithGaps : RunOutcome::Finished;
    }
    FinishHistory(run);
    if (run.walk.partial.Exists()) {
        run.channel.Log(QStringLiteral("Собранные до остановки данные сохранены: %1 (вакансий: %2)")
                            .arg(ShownFile(run.options, run.walk.partial.Path()))
                            .arg(run.walk.partial.RowCount()));
    }
    return end == PhaseEnd::Refused ? RunOutcome::Refused : RunOutcome::Stopped;
}

}  // namespace

RunOutcome RunHarvest(RunChannel& channel, const RunOptions& options)
{
    RunOutcome outcome = RunOutcome::Finished;
    // All outlive the end report, as they did the run.
    std::unique_ptr<HttpSession> http;
    std::unique_ptr<HttpBoardClient> board;
    std::optional<RunContext> run;
    try {
        channel.RunStarted();
        http = std::make_unique<HttpSession>(options.http);
        channel.UseSession(http.get());
        board = std::make_unique<HttpBoardClient>(*http, options.siteBaseAddress);
        if (channel.ShouldStop()) {
            outcome = RunOutcome::Stopped;
        } else if (const QStringList searches = ChooseSearches(channel, options); searches.isEmpty()) {
            outcome = RunOutcome::Refused;
        } else {
            run.emplace(channel, *board, options, searches);
            outcome = OutcomeOf(*run, RunToTheEnd(*run));
            RecordRunEnd(*run, outcome);
        }
    } catch (...) {
        // Memory that ran out even in the run-wide handler: the run still makes its end report.
    }

    channel.RunEnded();
    channel.UseSession(nullptr);
    return outcome;
}

}  // namespace kadrum
