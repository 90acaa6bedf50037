// CATIA's binder routine, standing in: the routine of a name.
#include <cstring>

#include "catbind/catia_dialog.h"
#include "catbind/catia_routines.h"
#include "catbind/catsymb_routines.h"
#include "standins/catia/catstand_internal.h"

namespace {

struct Entry {
  const char *name;
  cat_routine address;
};

// Fn is the stub's own type: a routine of another type does not compile, so
// a stub always calls a routine through the type it was written with.
template <typename Fn>
cat_routine as_routine(Fn fn) {
  return reinterpret_cast<cat_routine>(fn);
}

#define KX_STANDIN(upper, lower)                                     \
  Entry {                                                            \
    upper, as_routine<decltype(&::lower)>(&catstand_routines::lower) \
  }

const Entry table[] = {
    KX_STANDIN("GUEACT", gueact), KX_STANDIN("GUEROR", gueror), KX_STANDIN("G7MCJN", g7mcjn),
    KX_STANDIN("G7MCJO", g7mcjo), KX_STANDIN("G7MDAT", g7mdat), KX_STANDIN("GIODRP", giodrp),
    KX_STANDIN("G7MLOM", g7mlom), KX_STANDIN("GUSPOP", guspop), KX_STANDIN("GIONAM", gionam),
    KX_STANDIN("G7MREN", g7mren), KX_STANDIN("G7AQUV", g7aquv), KX_STANDIN("GIRUNI", giruni),
    KX_STANDIN("GIOVER", giover), KX_STANDIN("GUMAT4", gumat4), KX_STANDIN("GUMIN3", gumin3),
    KX_STANDIN("GIMPLA", gimpla),
    KX_STANDIN("GUEINI", gueini), KX_STANDIN("GUEPAR", guepar), KX_STANDIN("GILERR", gilerr),
    KX_STANDIN("GIISTP", giistp), KX_STANDIN("GUSINI", gusini), KX_STANDIN("GUSPUS", guspus),
    KX_STANDIN("GUSREA", gusrea), KX_STANDIN("GUSINF", gusinf), KX_STANDIN("GUSEND", gusend),
    KX_STANDIN("HMKMOT", hmkmot), KX_STANDIN("HMKCRE", hmkcre), KX_STANDIN("HMKATI", hmkati),
    KX_STANDIN("HMKATT", hmkatt), KX_STANDIN("HMKOBV", hmkobv), KX_STANDIN("HMKQEE", hmkqee),
    KX_STANDIN("HMKHLT", hmkhlt), KX_STANDIN("GMIQID", gmiqid), KX_STANDIN("GMINAM", gminam),
    KX_STANDIN("GMOPRO", gmopro), KX_STANDIN("GMORAL", gmoral), KX_STANDIN("GMOKCH", gmokch),
    KX_STANDIN("GMOKEY", gmokey), KX_STANDIN("GMIKEY", gmikey), KX_STANDIN("GMIPTR", gmiptr),
    KX_STANDIN("GMOPTR", gmoptr), KX_STANDIN("GMIQVA", gmiqva), KX_STANDIN("GMIKCH", gmikch),
    KX_STANDIN("GMORAZ", gmoraz), KX_STANDIN("GMOMDR", gmomdr), KX_STANDIN("GMOEVT", gmoevt),
    KX_STANDIN("G7MREA", g7mrea), KX_STANDIN("G7MWRI", g7mwri), KX_STANDIN("GIMSIZ", gimsiz),
    KX_STANDIN("G7ADEC", g7adec), KX_STANDIN("G7AQRY", g7aqry), KX_STANDIN("GIFDSN", gifdsn),
    KX_STANDIN("GIFDDN", gifddn), KX_STANDIN("GIFDYN", gifdyn),
    KX_STANDIN("GIRTOL", girtol), KX_STANDIN("GUMSEL", gumsel), KX_STANDIN("GIRTPS", girtps),
    KX_STANDIN("GYRPTX", gyrptx), KX_STANDIN("GIRTXD", girtxd), KX_STANDIN("GIERAS", gieras),
    KX_STANDIN("GICSHO", gicsho),
    KX_STANDIN("GIAPER", giaper), KX_STANDIN("GIAREA", giarea), KX_STANDIN("GIAWRI", giawri),
    KX_STANDIN("GIADEL", giadel),
    KX_STANDIN("GMAPPS", gmapps),
    KX_STANDIN("GMAPPL", gmappl),
    KX_STANDIN("GMDRDL", gmdrdl),
    KX_STANDIN("GMDRDV", gmdrdv),
    KX_STANDIN("GIRMAT", girmat),
    KX_STANDIN("GIRTEX", girtex),
    KX_STANDIN("GICSMA", gicsma),
    KX_STANDIN("GSDIEL", gsdiel),
    KX_STANDIN("GCWBOX", gcwbox),
    KX_STANDIN("GIRWDI", girwdi),
    KX_STANDIN("GICDET", gicdet),
    KX_STANDIN("GICMAS", gicmas),
    KX_STANDIN("GUMAT6", gumat6),
    KX_STANDIN("GIRCUR", gircur),
    KX_STANDIN("GIRFCU", girfcu),
    KX_STANDIN("GIRCFL", gircfl),
    KX_STANDIN("GICCLA", giccla),
    KX_STANDIN("GICFIL", gicfil),
    KX_STANDIN("GIBNBL", gibnbl),
    KX_STANDIN("GIBREA", gibrea),
    KX_STANDIN("GIRCDR", gircdr),
    KX_STANDIN("GICDRF", gicdrf),
    KX_STANDIN("GISDRF", gisdrf),
    KX_STANDIN("GISVI1", gisvi1),
    KX_STANDIN("GIRIDE", giride),
    KX_STANDIN("GIRVIE", girvie),
    KX_STANDIN("GICBPL", gicbpl),
    KX_STANDIN("GICAXM", gicaxm),
    KX_STANDIN("GIRDDI", girddi),
    KX_STANDIN("GMDRDS", gmdrds),
    KX_STANDIN("GMDWRI", gmdwri),
    KX_STANDIN("GIRSCR", girscr),
    KX_STANDIN("GICSCR", gicscr),
    KX_STANDIN("GYLINM", gylinm),
    KX_STANDIN("GYCTTC", gycttc),
    KX_STANDIN("GYMTAP", gymtap),
    KX_STANDIN("GYRAXD", gyraxd),
    KX_STANDIN("GYMAXD", gymaxd),
    KX_STANDIN("GIMNAM", gimnam),
    KX_STANDIN("GIFRES", gifres),
    KX_STANDIN("GIFALL", gifall),
    KX_STANDIN("GISHET", gishet),
    KX_STANDIN("GISCRE", giscre),
    KX_STANDIN("GISWAD", giswad),
    KX_STANDIN("GISEND", gisend),
    KX_STANDIN("G7MSWA", g7mswa),
    KX_STANDIN("G7MLSO", g7mlso),
    KX_STANDIN("G7MMAT", g7mmat),
    KX_STANDIN("G7MMOV", g7mmov),
    KX_STANDIN("GICWWF", gicwwf),
    KX_STANDIN("GIRCSA", gircsa), KX_STANDIN("GICCAX", giccax), KX_STANDIN("GIRENV", girenv),
    KX_STANDIN("GIONUM", gionum),
};

#undef KX_STANDIN

}  // namespace

cat_routine catstand_binder(const char *name) {
  ++catstand_internal::session().binder_asked;
  if (!name) return nullptr;
  for (const Entry &e : table)
    if (std::strcmp(e.name, name) == 0) return e.address;
  return catstand_internal::declaration_routine(name);
}

long catstand_binder_asked() {
  return catstand_internal::session().binder_asked;
}
