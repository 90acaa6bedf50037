// A session as a READ left it, then worked on in CATIA, for the benchmark
// and the fuzz target of the reply merge: both measure or shake the merge
// against the same kind of store.
#pragma once

#include <string>

// Works on the session store as a user would after a READ: every third
// component's model loaded (handle k in group group_base + k, known to the
// CATIA stand-in), every seventh component moved, every fifth relation
// moved. The key of the store's first relation in walk order ("" when none).
std::string asmgen_session_work(int group_base);
