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
    if (const PhaseEnd chosen = ChooseSearches(run); chosen != PhaseEnd::Done) return chosen;
    OpenHistory(run);
    if (const PhaseEnd signIn = SignInPhase(run); signIn != PhaseEnd::Done) return signIn;
    for (qsizetype index = 0; index < run.searches.size(); ++index) {
        if (const PhaseEnd search = SearchPhase(run, index); search != PhaseEnd::Done) return search;
    }
    FinishHistory(run);
    ReportGaps(run);
    if (!SavingPhase(run)) run.rowsLost = true;
    return PhaseEnd::Done;
}

// The phases under the run-wide handler; a run that is not ended early ends with empty bars.
PhaseEnd RunToTheEnd(RunContext& run)
{
    if (run.channel.ShouldStop()) return PhaseEnd::Stopped;
    try {
        if (const PhaseEnd end = RunPhases(run); end != PhaseEnd::Done) return end;
    } catch (const std::exception& failure) {
        // The run-wide handler, for what the files and the history still throw; the normal ending
        // follows, unless стоп was asked meanwhile.
        const Failure thrown = Failure::Of(FailureKind::UnreadablePage, QString::fromUtf8(failure.what()));
        if (ReportFailure(run, thrown).action == FailureAction::Stop) return PhaseEnd::Stopped;
    }
    run.vacancyBar.position = 0;
    run.channel.ShowVacancyBar(run.vacancyBar);
    run.pageBar.position = 0;
    run.channel.ShowPageBar(run.pageBar);
    return PhaseEnd::Done;
}

RunOutcome OutcomeOf(RunContext& run, PhaseEnd end)
{
    if (end == PhaseEnd::Done) {
        if (run.rowsLost) return RunOutcome::NotSaved;
        return run.HasGaps() ? RunOutcome::FinishedWithGaps : RunOutcome::Finished;
    }
    FinishHistory(run);
    if (run.partial.Exists()) {
        run.channel.Log(QStringLiteral("Собранные до остановки данные сохранены: %1 (вакансий: %2)")
                            .arg(ShownFile(run.options, run.partial.Path()))
                            .arg(run.partial.RowCount()));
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
        run.emplace(channel, *board, options);
        outcome = OutcomeOf(*run, RunToTheEnd(*run));
    } catch (...) {
        // A failure that escaped even the run-wide handler: the run still makes its end report.
    }

    try {
        channel.RunEnded();
    } catch (...) {
        // The end report has no one left to report to.
    }
    channel.UseSession(nullptr);
    return outcome;
}

}  // namespace kadrum
