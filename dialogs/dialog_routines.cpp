// The list of built dialog routines: one line per routine, in the order of
// the routine names (gii_catalog.cpp), so that each command's routines sit
// together.
#include "dialogs/module/dialog_routines.h"

#include <cstring>

#include "dialogs/editing/add_tmp_command.h"
#include "dialogs/editing/drop_command.h"
#include "dialogs/editing/replace_command.h"
#include "dialogs/lookup/model_info.h"
#include "dialogs/module/defaults.h"
#include "dialogs/module/help.h"
#include "dialogs/module/module_start.h"
#include "dialogs/module/status_panel.h"
#include "dialogs/plot/eplot_command.h"
#include "dialogs/plot/plot_command.h"
#include "dialogs/positioning/axis_build.h"
#include "dialogs/positioning/axis_picks.h"
#include "dialogs/positioning/command_start.h"
#include "dialogs/positioning/line_moves.h"
#include "dialogs/positioning/move_axis.h"
#include "dialogs/positioning/multi_position.h"
#include "dialogs/positioning/rotation_angle.h"
#include "dialogs/positioning/symmetry.h"
#include "dialogs/positioning/trafo_store.h"
#include "dialogs/positioning/two_points.h"
#include "dialogs/positioning/undo.h"
#include "dialogs/reading/assembly_load.h"
#include "dialogs/reading/read_command.h"
#include "dialogs/reading/reread_command.h"
#include "dialogs/selection/model_list.h"
#include "dialogs/selection/model_show.h"
#include "dialogs/selection/part_list.h"
#include "dialogs/selection/subassembly_select.h"
#include "dialogs/selection/workplane_show.h"
#include "dialogs/workplane/workplane_move.h"
#include "dialogs/writing/document_create.h"
#include "dialogs/writing/multi_create.h"
#include "dialogs/writing/update_active.h"
#include "dialogs/writing/update_commands.h"
#include "dialogs/writing/update_panel_steps.h"

namespace {

// Every dialog routine takes no arguments and answers int, so the list holds
// them by their own type: a constant table, no state to initialise at run
// time, and a routine of another type does not compile.
using dialog_routine = int (*)();

// Does nothing but hand back its argument; taking the parameter as dialog_routine makes each table
// entry convert to int (*)() at its own line.
constexpr dialog_routine as_routine(dialog_routine fn) {
  return fn;
}

// One table entry: the name the catalogue uses for the routine, and its address.
struct Built {
  // Compared with std::strcmp, so every entry needs a non-null name; the shown entries are
  // upper-case and matched exactly.
  const char *name;
  // Stored as int (*)(), so whoever gets it back as cat_routine must turn it back into int (*)()
  // before calling it.
  dialog_routine address;
};

}  // namespace

// Answers the address of the built routine with that name, or null for a null, empty or unknown
// name. The table is a static constexpr local, so it needs no run-time initialisation and is ready
// whenever a static initialiser of another file calls in.
cat_routine gii_built_routine(const char *name) {
  // Inside the function: the module image is built by a static initialiser
  // of another file, which may run before this file's.
  // Add a line when a routine is built: {"STATLI", as_routine(&statli)},
  static constexpr Built built[] = {
      {"", nullptr},  // keeps the list well-formed while it is empty
      {"STATLI", as_routine(&statli)},
      {"STATNO", as_routine(&statno)},
      {"ISSTAT", as_routine(&isstat)},
      {"STATCN", as_routine(&statcn)},
      {"REAINI", as_routine(&reaini)},
      {"ADDINI", as_routine(&addini)},
      {"ASSRDT", as_routine(&assrdt)},
      {"DEFINI", as_routine(&defini)},
      {"DEFSEL", as_routine(&defsel)},
      {"HELPER", as_routine(&helper)},
      {"MLTPOS", as_routine(&mltpos)},
      {"MLTPOSN", as_routine(&mltposn)},
      {"LSTUSE", as_routine(&lstuse)},
      {"USELST", as_routine(&uselst)},
      {"USELSTN", as_routine(&uselstn)},
      {"OVTRIN", as_routine(&ovtrin)},
      {"OVROIN", as_routine(&ovroin)},
      {"ASTRIN", as_routine(&astrin)},
      {"ASRUSE", as_routine(&asruse)},
      {"POSMON", as_routine(&posmon)},
      {"ASTOIN", as_routine(&astoin)},
      {"ASSTOR", as_routine(&asstor)},
      {"ASSTON", as_routine(&asston)},
      {"OVMOIN", as_routine(&ovmoin)},
      {"VSNOA", as_routine(&vsnoa)},
      {"VSNO2A", as_routine(&vsno2a)},
      {"SLPT1Y", as_routine(&slpt1y)},
      {"SLPT1N", as_routine(&slpt1n)},
      {"SLPT2Y", as_routine(&slpt2y)},
      {"SLPT2N", as_routine(&slpt2n)},
      {"V0SEP", as_routine(&v0sep)},
      {"CNGDIP", as_routine(&cngdip)},
      {"CNGDPN", as_routine(&cngdpn)},
      {"VSPMOV", as_routine(&vspmov)},
      {"VSPMON", as_routine(&vspmon)},
      {"V0NSEA", as_routine(&v0nsea)},
      {"VSEA", as_routine(&vsea)},
      {"V0SEA", as_routine(&v0sea)},
      {"VSEA2", as_routine(&vsea2)},
      {"CNGDIA", as_routine(&cngdia)},
      {"CNGDIN", as_routine(&cngdin)},
      {"V0SA2", as_routine(&v0sa2)},
      {"V0SA3", as_routine(&v0sa3)},
      {"VSAMOV", as_routine(&vsamov)},
      {"VSAMON", as_routine(&vsamon)},
      {"VSEP1", as_routine(&vsep1)},
      {"VSEP1N", as_routine(&vsep1n)},
      {"VSEP2", as_routine(&vsep2)},
      {"VSEP2N", as_routine(&vsep2n)},
      {"CDIR2", as_routine(&cdir2)},
      {"VSEP3", as_routine(&vsep3)},
      {"VSEP3N", as_routine(&vsep3n)},
      {"CDIR3", as_routine(&cdir3)},
      {"MKAXI", as_routine(&mkaxi)},
      {"MKAXIN", as_routine(&mkaxin)},
      {"SYMINI", as_routine(&symini)},
      {"VSEL", as_routine(&vsel)},
      {"VSNO", as_routine(&vsno)},
      {"VGETR8", as_routine(&vgetr8)},
      {"VSLTRA", as_routine(&vsltra)},
      {"VSLTRN", as_routine(&vsltrn)},
      {"VSEL2", as_routine(&vsel2)},
      {"VSNO2", as_routine(&vsno2)},
      {"VSLMOV", as_routine(&vslmov)},
      {"VSLMON", as_routine(&vslmon)},
      {"OVRS1", as_routine(&ovrs1)},
      {"OVRS1N", as_routine(&ovrs1n)},
      {"OVRS2", as_routine(&ovrs2)},
      {"OVRS2N", as_routine(&ovrs2n)},
      {"CNRDIA", as_routine(&cnrdia)},
      {"CNRDIN", as_routine(&cnrdin)},
      {"SLSY1Y", as_routine(&slsy1y)},
      {"SLSY1N", as_routine(&slsy1n)},
      {"S0SY1", as_routine(&s0sy1)},
      {"SLSY2Y", as_routine(&slsy2y)},
      {"SLSY2N", as_routine(&slsy2n)},
      {"ASSSYM", as_routine(&asssym)},
      {"ASSSYN", as_routine(&asssyn)},
      {"DBCINI", as_routine(&dbcini)},
      {"DBWRIT", as_routine(&dbwrit)},
      {"DBSINI", as_routine(&dbsini)},
      {"DBUINI", as_routine(&dbuini)},
      {"DBUPDT", as_routine(&dbupdt)},
      {"DBINIT", as_routine(&dbinit)},
      {"FUNEXI", as_routine(&funexi)},
      {"COMEXI", as_routine(&comexi)},
      {"UPDINI", as_routine(&updini)},
      {"DBUASS", as_routine(&dbuass)},
      {"UPPINI", as_routine(&uppini)},
      {"UPGINI", as_routine(&upgini)},
      {"UPDEXI", as_routine(&updexi)},
      {"UPDLIST", as_routine(&updlist)},
      {"UPDCAN", as_routine(&updcan)},
      {"UPDOK", as_routine(&updok)},
      {"DBRAKT", as_routine(&dbrakt)},
      {"DBRASS", as_routine(&dbrass)},
      {"RRAINI", as_routine(&rraini)},
      {"DBSASS", as_routine(&dbsass)},
      {"DBRRAS", as_routine(&dbrras)},
      {"RRGINI", as_routine(&rrgini)},
      {"RRPINI", as_routine(&rrpini)},
      {"RRSINI", as_routine(&rrsini)},
      {"MUCINI", as_routine(&mucini)},
      {"MUCEXI", as_routine(&mucexi)},
      {"MULCRE", as_routine(&mulcre)},
      {"MUSELA", as_routine(&musela)},
      {"MUCCAN", as_routine(&muccan)},
      {"MUCROK", as_routine(&mucrok)},
      {"OVHLA", as_routine(&ovhla)},
      {"OVTPOP", as_routine(&ovtpop)},
      {"OVHLN", as_routine(&ovhln)},
      {"OVDINI", as_routine(&ovdini)},
      {"CHKDR", as_routine(&chkdr)},
      {"ASSDRP", as_routine(&assdrp)},
      {"OPTDLG", as_routine(&optdlg)},
      {"OPTDLN", as_routine(&optdln)},
      {"ASSREM", as_routine(&assrem)},
      {"OPTDEL", as_routine(&optdel)},
      {"ARTDEL", as_routine(&artdel)},
      {"ASRPIN", as_routine(&asrpin)},
      {"ASSRPL", as_routine(&assrpl)},
      {"ASREPL", as_routine(&asrepl)},
      {"VMSEL", as_routine(&vmsel)},
      {"OVMPLI", as_routine(&ovmpli)},
      {"OVMPNO", as_routine(&ovmpno)},
      {"OVMPSR", as_routine(&ovmpsr)},
      {"OVMPLS", as_routine(&ovmpls)},
      {"OVMPCN", as_routine(&ovmpcn)},
      {"OVMPOK", as_routine(&ovmpok)},
      {"OVMWLI", as_routine(&ovmwli)},
      {"OVMWSR", as_routine(&ovmwsr)},
      {"OVMWLS", as_routine(&ovmwls)},
      {"OVMWOK", as_routine(&ovmwok)},
      {"HWBINI", as_routine(&hwbini)},
      {"HLTWB", as_routine(&hltwb)},
      {"HLTWN", as_routine(&hltwn)},
      {"INFINI", as_routine(&infini)},
      {"MODINF", as_routine(&modinf)},
      {"ACTINF", as_routine(&actinf)},
      {"INFONO", as_routine(&infono)},
      {"INFOCN", as_routine(&infocn)},
      {"WPMOVI", as_routine(&wpmovi)},
      {"WPSEL", as_routine(&wpsel)},
      {"WPSET", as_routine(&wpset)},
      {"WPMOVU", as_routine(&wpmovu)},
      {"WPMOVD", as_routine(&wpmovd)},
      {"PRTINI", as_routine(&prtini)},
      {"PANEXI", as_routine(&panexi)},
      {"PLOTUT", as_routine(&plotut)},
      {"EPLINI", as_routine(&eplini)},
      {"EPLEXI", as_routine(&eplexi)},
      {"EPLOT", as_routine(&eplot)},
  };
  // Checked before the search, so the leading empty-named entry is never matched and never handed
  // back.
  if (name == nullptr || *name == '\0') return nullptr;
  // Linear search in table order: the first entry whose name matches wins, so if a name appeared
  // twice the later line would never be reached. The address leaves as cat_routine through
  // reinterpret_cast between function pointer types.
  for (const Built &b : built)
    if (std::strcmp(b.name, name) == 0) return reinterpret_cast<cat_routine>(b.address);
  // A name not in the table binds nothing.
  return nullptr;
}
