// The dialog twins of twins.def.
#include "base/twin.h"

#include "base/systime.h"

#define TWIN(name, plain, ...) SYS_TWIN_DEFINE(name, plain, __VA_ARGS__)
#define TWIN_HAND(name, why)
#include "base/twins.def"
#undef TWIN
#undef TWIN_HAND
