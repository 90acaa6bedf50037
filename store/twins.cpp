// The dialog twins of twins.def.
#include "base/twin.h"

#include "store/catu.h"
#include "store/conf.h"
#include "store/custom.h"
#include "store/docfile.h"
#include "store/docfile_info.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/dyn.h"
#include "store/jobj.h"
#include "store/model_info.h"
#include "store/plotfile.h"
#include "store/plotinfo.h"
#include "store/storage.h"
#include "store/storage_added_id.h"
#include "store/storage_eplot.h"
#include "store/storage_frame.h"
#include "store/storage_root_info.h"

// Each TWIN row of twins.def becomes a twin definition through SYS_TWIN_DEFINE, given the row's
// name, its plain and the row's remaining arguments.
#define TWIN(name, plain, ...) SYS_TWIN_DEFINE(name, plain, __VA_ARGS__)
// TWIN_HAND rows expand to nothing, so this file defines nothing for them; the test table still
// lists them by name.
#define TWIN_HAND(name, why)
#include "store/twins.def"
#undef TWIN
#undef TWIN_HAND
