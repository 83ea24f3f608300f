#pragma once

namespace kadrum {

// What a run has counted so far, as the window shows it: vacancies collected and given up, the
// search and the result page it is on, and how many vacancies its search reported.
struct RunCounts {
    int collected = 0;          // rows so far, resumed ones included
    int givenUpCards = 0;       // cards whose five attempts all failed
    int givenUpPages = 0;       // result pages likewise
    int page = 0;               // the result page being walked, from 1; 0 before the walk
    int pages = 0;              // result pages of the search; 0 before they are counted
    int expectedVacancies = 0;  // vacancies the search reports; 0 when it reports none
    int search = 0;             // the search walked, from 1; its pages are counted afresh
    int searches = 0;           // searches of the run

    bool operator==(const RunCounts&) const = default;
};

}  // namespace kadrum
