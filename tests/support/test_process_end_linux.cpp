/*
 * Ends the test process through std::exit, which still runs static destructors.
 */
#include "test_process_end.h"

#include <cstdlib>

namespace kadrum::test {

void EndTestProcess(int result) { std::exit(result); }

}  // namespace kadrum::test
