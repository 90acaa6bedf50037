// The dialog twins of twins.def.
#include "base/twin.h"

#include "workbench/docdesc.h"
#include "workbench/docdesc_catiaver.h"
#include "workbench/docdesc_free_models_list.h"
#include "workbench/docdesc_jmdlo_list.h"
#include "workbench/docdesc_list.h"
#include "workbench/docdesc_matrix.h"
#include "workbench/docdesc_spart.h"
#include "workbench/exmap_backup.h"
#include "workbench/field_helpers.h"
#include "workbench/find_mapnames.h"
#include "workbench/get_catv5_envir.h"
#include "workbench/help_show.h"
#include "workbench/soft_link.h"
#include "workbench/conf_configuration.h"
#include "workbench/connect.h"
#include "workbench/storage_helpers.h"
#include "workbench/version.h"

// Each TWIN row of twins.def expands to the SYS_TWIN_DEFINE of that twin name and its plain
// function, with the row's argument kinds.
#define TWIN(name, plain, ...) SYS_TWIN_DEFINE(name, plain, __VA_ARGS__)
// TWIN_HAND rows expand to nothing here, so this file defines no twin for them; the twins test
// lists them only as hand rows.
#define TWIN_HAND(name, why)
#include "workbench/twins.def"
#undef TWIN
#undef TWIN_HAND
