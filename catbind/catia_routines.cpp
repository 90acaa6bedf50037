// The binding stubs: one binding per routine, kept for the module's life.
#include "catbind/catia_routines.h"

#include "catbind/catbind_internal.h"
#include "catbind/catsybnd.h"

namespace {

enum Routine {
  GUEACT,
  GUEROR,
  G7MCJN,
  G7MCJO,
  G7MDAT,
  GIODRP,
  G7MLOM,
  GUSPOP,
  GIONAM,
  G7MREN,
  G7AQUV,
  GIRUNI,
  GIOVER,
  GUMAT4,
  GUMIN3,
  GUEINI,
  GUEPAR,
  GILERR,
  GIISTP,
  GUSINI,
  GUSPUS,
  GUSREA,
  GUSINF,
  GUSEND,
  HMKCRE,
  HMKATI,
  HMKATT,
  HMKOBV,
  HMKQEE,
  HMKHLT,
  GMIQID,
  GMINAM,
  GMOPRO,
  GMORAL,
  GMOKCH,
  GMOKEY,
  GMIKEY,
  GMIPTR,
  GMOPTR,
  GMIQVA,
  GMIKCH,
  GMORAZ,
  GMOMDR,
  GMOEVT,
  G7MREA,
  G7MWRI,
  GIMSIZ,
  G7ADEC,
  G7AQRY,
  GIFDSN,
  GIFDDN,
  GIFDYN,
  GIRTOL,
  GUMSEL,
  GIRTPS,
  GYRPTX,
  GIRTXD,
  GIERAS,
  GICSHO,
  GIAPER,
  GIAREA,
  GIAWRI,
  GIADEL,
  GMAPPS,
  GMAPPL,
  GMDRDL,
  GMDRDV,
  GIRMAT,
  GIRTEX,
  GICSMA,
  GSDIEL,
  GCWBOX,
  GIRWDI,
  GICDET,
  GICMAS,
  GUMAT6,
  GIRCUR,
  GIRFCU,
  GIRCFL,
  GICCLA,
  GICFIL,
  GIBNBL,
  GIBREA,
  GIRCDR,
  GICDRF,
  GISDRF,
  GISVI1,
  GIRIDE,
  GIRVIE,
  GICBPL,
  GICAXM,
  GIRDDI,
  GMDRDS,
  GMDWRI,
  GIRSCR,
  GICSCR,
  GYLINM,
  GYCTTC,
  GYMTAP,
  GYRAXD,
  GYMAXD,
  GIMNAM,
  GIFRES,
  GIFALL,
  GISHET,
  GISCRE,
  GISWAD,
  GISEND,
  G7MSWA,
  G7MLSO,
  G7MMAT,
  G7MMOV,
  GICWWF,
  GIRCSA,
  GICCAX,
  GIRENV,
  GIONUM,
  ROUTINES
};

struct Binding {
  const char *name;
  cat_routine address;
};

Binding bindings[ROUTINES] = {
    {"GUEACT", nullptr}, {"GUEROR", nullptr}, {"G7MCJN", nullptr}, {"G7MCJO", nullptr},
    {"G7MDAT", nullptr}, {"GIODRP", nullptr}, {"G7MLOM", nullptr}, {"GUSPOP", nullptr},
    {"GIONAM", nullptr}, {"G7MREN", nullptr}, {"G7AQUV", nullptr}, {"GIRUNI", nullptr},
    {"GIOVER", nullptr}, {"GUMAT4", nullptr}, {"GUMIN3", nullptr}, {"GUEINI", nullptr},
    {"GUEPAR", nullptr}, {"GILERR", nullptr}, {"GIISTP", nullptr}, {"GUSINI", nullptr},
    {"GUSPUS", nullptr}, {"GUSREA", nullptr}, {"GUSINF", nullptr}, {"GUSEND", nullptr},
    {"HMKCRE", nullptr}, {"HMKATI", nullptr}, {"HMKATT", nullptr},
    {"HMKOBV", nullptr}, {"HMKQEE", nullptr}, {"HMKHLT", nullptr}, {"GMIQID", nullptr},
    {"GMINAM", nullptr}, {"GMOPRO", nullptr}, {"GMORAL", nullptr}, {"GMOKCH", nullptr},
    {"GMOKEY", nullptr}, {"GMIKEY", nullptr}, {"GMIPTR", nullptr}, {"GMOPTR", nullptr},
    {"GMIQVA", nullptr}, {"GMIKCH", nullptr}, {"GMORAZ", nullptr}, {"GMOMDR", nullptr},
    {"GMOEVT", nullptr}, {"G7MREA", nullptr}, {"G7MWRI", nullptr}, {"GIMSIZ", nullptr},
    {"G7ADEC", nullptr}, {"G7AQRY", nullptr}, {"GIFDSN", nullptr}, {"GIFDDN", nullptr},
    {"GIFDYN", nullptr},
    {"GIRTOL", nullptr}, {"GUMSEL", nullptr}, {"GIRTPS", nullptr}, {"GYRPTX", nullptr},
    {"GIRTXD", nullptr}, {"GIERAS", nullptr}, {"GICSHO", nullptr},
    {"GIAPER", nullptr}, {"GIAREA", nullptr}, {"GIAWRI", nullptr}, {"GIADEL", nullptr},
    {"GMAPPS", nullptr},
    {"GMAPPL", nullptr},
    {"GMDRDL", nullptr},
    {"GMDRDV", nullptr},
    {"GIRMAT", nullptr},
    {"GIRTEX", nullptr},
    {"GICSMA", nullptr},
    {"GSDIEL", nullptr},
    {"GCWBOX", nullptr},
    {"GIRWDI", nullptr},
    {"GICDET", nullptr},
    {"GICMAS", nullptr},
    {"GUMAT6", nullptr},
    {"GIRCUR", nullptr},
    {"GIRFCU", nullptr},
    {"GIRCFL", nullptr},
    {"GICCLA", nullptr},
    {"GICFIL", nullptr},
    {"GIBNBL", nullptr},
    {"GIBREA", nullptr},
    {"GIRCDR", nullptr}, {"GICDRF", nullptr}, {"GISDRF", nullptr},
    {"GISVI1", nullptr}, {"GIRIDE", nullptr}, {"GIRVIE", nullptr}, {"GICBPL", nullptr},
    {"GICAXM", nullptr}, {"GIRDDI", nullptr}, {"GMDRDS", nullptr}, {"GMDWRI", nullptr},
    {"GIRSCR", nullptr}, {"GICSCR", nullptr}, {"GYLINM", nullptr}, {"GYCTTC", nullptr},
    {"GYMTAP", nullptr}, {"GYRAXD", nullptr}, {"GYMAXD", nullptr}, {"GIMNAM", nullptr},
    {"GIFRES", nullptr}, {"GIFALL", nullptr}, {"GISHET", nullptr}, {"GISCRE", nullptr},
    {"GISWAD", nullptr}, {"GISEND", nullptr},
    {"G7MSWA", nullptr}, {"G7MLSO", nullptr}, {"G7MMAT", nullptr}, {"G7MMOV", nullptr},
    {"GICWWF", nullptr},
    {"GIRCSA", nullptr}, {"GICCAX", nullptr}, {"GIRENV", nullptr},
    {"GIONUM", nullptr},
};

// The routine as the stub's own type; null while it cannot be bound.
template <typename Fn>
Fn bound(Routine r) {
  Binding &b = bindings[r];
  if (!b.address) b.address = catsybnd(b.name);
  return reinterpret_cast<Fn>(b.address);
}

void not_bound(int *error) {
  if (error) *error = CATBIND_NOT_BOUND;
}

// A routine with an error return: an unbound one fails as CATIA's would.
template <typename Fn, typename... Args>
int call(Routine r, int *error, Args... args) {
  if (auto fn = bound<Fn>(r)) return fn(args...);
  not_bound(error);
  return 1;
}

}  // namespace

namespace catbind_internal {

void forget_bindings() {
  for (Binding &b : bindings) b.address = nullptr;
}

}  // namespace catbind_internal

void gueact(const int *mode, int *previous) {
  if (auto fn = bound<decltype(&gueact)>(GUEACT)) fn(mode, previous);
}

void gueror(const int *number) {
  if (auto fn = bound<decltype(&gueror)>(GUEROR)) fn(number);
}

int g7mcjn(const int *kind, const int *direction, int *handle, int *element, int *error) {
  return call<decltype(&g7mcjn)>(G7MCJN, error, kind, direction, handle, element, error);
}

int g7mcjo(const int *handle, int *object, int *error) {
  return call<decltype(&g7mcjo)>(G7MCJO, error, handle, object, error);
}

void g7mdat(const int *object, int *value, int *swap, char *field6, char *field8, int *error) {
  if (auto fn = bound<decltype(&g7mdat)>(G7MDAT))
    fn(object, value, swap, field6, field8, error);
  else
    not_bound(error);
}

void giodrp(const int *kind, const int *overlay, int *error) {
  if (auto fn = bound<decltype(&giodrp)>(GIODRP))
    fn(kind, overlay, error);
  else
    not_bound(error);
}

void g7mlom(const int *group, int *stack, int *count, int *error) {
  if (auto fn = bound<decltype(&g7mlom)>(G7MLOM))
    fn(group, stack, count, error);
  else
    not_bound(error);
}

int gionam(const int *kind, const int *element, char *ddname, char *title, int *value, int *error) {
  return call<decltype(&gionam)>(GIONAM, error, kind, element, ddname, title, value, error);
}

int g7mren(const int *group, const char *what, const int *len, const char *name, int *error) {
  return call<decltype(&g7mren)>(G7MREN, error, group, what, len, name, error);
}

void g7aquv(const char *owner, const char *name, const char *type, const int *len, char *value,
            const int *zero, int *error) {
  if (auto fn = bound<decltype(&g7aquv)>(G7AQUV))
    fn(owner, name, type, len, value, zero, error);
  else
    not_bound(error);
}

void giruni(const int *zero, double *unit, int *error) {
  if (auto fn = bound<decltype(&giruni)>(GIRUNI))
    fn(zero, unit, error);
  else
    not_bound(error);
}

int giover(const int *kind, const int *element, char *user, char *date, char *time,
           char *version, char *release, int *error) {
  return call<decltype(&giover)>(GIOVER, error, kind, element, user, date, time, version, release,
                                 error);
}

void gumat4(const double *a, const double *b, double *c) {
  if (auto fn = bound<decltype(&gumat4)>(GUMAT4)) fn(a, b, c);
}

void gumin3(const double *a, const int *zero, double *inverse, int *error) {
  if (auto fn = bound<decltype(&gumin3)>(GUMIN3))
    fn(a, zero, inverse, error);
  else
    not_bound(error);
}

int gueini(const int *a, const int *b, const int *c, const int *d, const int *e, const int *f) {
  return call<decltype(&gueini)>(GUEINI, nullptr, a, b, c, d, e, f);
}

int guepar(const int *number, const int *int_count, const int *ints, const int *real_count,
           const double *reals, const int *text_count, const int *text_lengths, const char *texts,
           const int *text_width) {
  return call<decltype(&guepar)>(GUEPAR, nullptr, number, int_count, ints, real_count, reals,
                                 text_count, text_lengths, texts, text_width);
}

int gilerr(const int *number) {
  return call<decltype(&gilerr)>(GILERR, nullptr, number);
}

int giistp(const char *text, const int *a, const int *b, const int *c, int *work, int *error) {
  return call<decltype(&giistp)>(GIISTP, error, text, a, b, c, work, error);
}

int gusini(const int *size, int *stack, int *error) {
  return call<decltype(&gusini)>(GUSINI, error, size, stack, error);
}

int guspus(const int *stack, const int *length, const void *entry, int *count, int *error) {
  return call<decltype(&guspus)>(GUSPUS, error, stack, length, entry, count, error);
}

int gusrea(const int *stack, const int *number, const int *length, void *entry, int *error) {
  return call<decltype(&gusrea)>(GUSREA, error, stack, number, length, entry, error);
}

int gusinf(const int *stack, int *count, int *error) {
  return call<decltype(&gusinf)>(GUSINF, error, stack, count, error);
}

int gusend(const int *stack, int *error) {
  return call<decltype(&gusend)>(GUSEND, error, stack, error);
}

int guspop(const int *stack, void *entry, int *end, int *error) {
  return call<decltype(&guspop)>(GUSPOP, error, stack, entry, end, error);
}

int hmkcre(const char *parent, const char *type, const char *name, int *error) {
  return call<decltype(&hmkcre)>(HMKCRE, error, parent, type, name, error);
}

int hmkati(const char *attribute, const int *value, int *error) {
  return call<decltype(&hmkati)>(HMKATI, error, attribute, value, error);
}

int hmkatt(const char *attribute, const char *text, const int *length, int *error) {
  return call<decltype(&hmkatt)>(HMKATT, error, attribute, text, length, error);
}

int hmkobv(const char *name, const int *visible, int *error) {
  return call<decltype(&hmkobv)>(HMKOBV, error, name, visible, error);
}

int hmkqee(const char *name, int *exists, int *error) {
  return call<decltype(&hmkqee)>(HMKQEE, error, name, exists, error);
}

int hmkhlt(const char *name, int *error) {
  return call<decltype(&hmkhlt)>(HMKHLT, error, name, error);
}

int gmiqid(const char *name, int *id, int *error) {
  return call<decltype(&gmiqid)>(GMIQID, error, name, id, error);
}

int gminam(const int *id, char *name, int *error) {
  return call<decltype(&gminam)>(GMINAM, error, id, name, error);
}

int gmopro(const int *id, const char *text, const int *length, int *error) {
  return call<decltype(&gmopro)>(GMOPRO, error, id, text, length, error);
}

int gmoral(const int *id, int *error) {
  return call<decltype(&gmoral)>(GMORAL, error, id, error);
}

int gmokch(const int *id, const int *one, const int *length, const char *text, int *error) {
  return call<decltype(&gmokch)>(GMOKCH, error, id, one, length, text, error);
}

int gmokey(const int *id, const int *one, const int *kind, const int *value, int *work1, int *work2,
           const char *text, int *error, const int *last) {
  return call<decltype(&gmokey)>(GMOKEY, error, id, one, kind, value, work1, work2, text, error,
                                 last);
}

int gmikey(const int *id, const int *one, const int *kind, int *value, int *length, int *work,
           char *text, int *error, const int *last) {
  return call<decltype(&gmikey)>(GMIKEY, error, id, one, kind, value, length, work, text, error,
                                 last);
}

int gmiptr(const int *id, int *pointer, int *lines, int *error) {
  return call<decltype(&gmiptr)>(GMIPTR, error, id, pointer, lines, error);
}

int gmoptr(const int *id, const int *line, int *error) {
  return call<decltype(&gmoptr)>(GMOPTR, error, id, line, error);
}

int gmiqva(const int *id, int *value, int *error) {
  return call<decltype(&gmiqva)>(GMIQVA, error, id, value, error);
}

int gmikch(const int *id, const int *one, int *index, char *text, int *error) {
  return call<decltype(&gmikch)>(GMIKCH, error, id, one, index, text, error);
}

int gmoraz(const int *id, int *error) {
  return call<decltype(&gmoraz)>(GMORAZ, error, id, error);
}

int gmomdr(const int *id, int *error) {
  return call<decltype(&gmomdr)>(GMOMDR, error, id, error);
}

int gmoevt(const int *id, int *error) {
  return call<decltype(&gmoevt)>(GMOEVT, error, id, error);
}

int g7mrea(const int *kind, const char *storage, const int *len, const char *reference,
           const int *flag, const int *sizes, const double *placement, const int *draw,
           const int *mode, const int *image, int *handle, int *value, char *text, int *error) {
  return call<decltype(&g7mrea)>(G7MREA, error, kind, storage, len, reference, flag, sizes,
                                 placement, draw, mode, image, handle, value, text, error);
}

int g7mwri(const int *kind, const int *object, const char *storage, const int *len,
           const char *name, const int *flag, int *error) {
  return call<decltype(&g7mwri)>(G7MWRI, error, kind, object, storage, len, name, flag, error);
}

int gimsiz(const char *ddname, const char *title, int *index_size, int *data_size, int *error) {
  return call<decltype(&gimsiz)>(GIMSIZ, error, ddname, title, index_size, data_size, error);
}

int g7adec(const int *kind, const char *declaration, const char *path, const char *dlname,
           const int *flag, char *ddname, int *error) {
  return call<decltype(&g7adec)>(G7ADEC, error, kind, declaration, path, dlname, flag, ddname,
                                 error);
}

int g7aqry(const char *owner, const char *name, const char *type, int *count, char *names,
           char *values, int *lengths, int *error) {
  return call<decltype(&g7aqry)>(G7AQRY, error, owner, name, type, count, names, values, lengths,
                                 error);
}

int gifdsn(const char *type, const char *ddname, char *dataset, char *field, int *error) {
  return call<decltype(&gifdsn)>(GIFDSN, error, type, ddname, dataset, field, error);
}

int gifddn(const char *type, const char *dataset, char *ddname, char *field, int *error) {
  return call<decltype(&gifddn)>(GIFDDN, error, type, dataset, ddname, field, error);
}

int gifdyn(const char *type, int *stack, int *count, int *error) {
  return call<decltype(&gifdyn)>(GIFDYN, error, type, stack, count, error);
}

int girtol(const int *model, int *a, int *b, int *c, int *d, int *e, int *error) {
  return call<decltype(&girtol)>(GIRTOL, error, model, a, b, c, d, e, error);
}

int gumsel(const int *model, const int *len, const char *mask, const int *a, const int *b,
           const int *c, const int *d, int *stack, int *error) {
  return call<decltype(&gumsel)>(GUMSEL, error, model, len, mask, a, b, c, d, stack, error);
}

int girtps(const int *model, const int *element, int *type, int *a, int *b, int *error) {
  return call<decltype(&girtps)>(GIRTPS, error, model, element, type, a, b, error);
}

int gyrptx(const int *model, const int *element, double *point, int *error) {
  return call<decltype(&gyrptx)>(GYRPTX, error, model, element, point, error);
}

int girtxd(const int *model, const int *element, double *anchor, int *length, char *text,
           int *error) {
  return call<decltype(&girtxd)>(GIRTXD, error, model, element, anchor, length, text, error);
}

int gieras(const int *model, const int *element, int *error) {
  return call<decltype(&gieras)>(GIERAS, error, model, element, error);
}

int gicsho(const int *model, const int *element, const int *mode, int *error) {
  return call<decltype(&gicsho)>(GICSHO, error, model, element, mode, error);
}

int giaper(const char *name, int *error) {
  return call<decltype(&giaper)>(GIAPER, error, name, error);
}

int giarea(const char *name, const int *length, const int *position, void *buffer, int *error) {
  return call<decltype(&giarea)>(GIAREA, error, name, length, position, buffer, error);
}

int giawri(const char *name, const int *length, const void *data, int *error) {
  return call<decltype(&giawri)>(GIAWRI, error, name, length, data, error);
}

int giadel(const char *name, int *error) {
  return call<decltype(&giadel)>(GIADEL, error, name, error);
}

int gmapps(const int *kind, int *stack, int *error) {
  return call<decltype(&gmapps)>(GMAPPS, error, kind, stack, error);
}

int gmappl(const char *name, int *error) {
  return call<decltype(&gmappl)>(GMAPPL, error, name, error);
}

int gmdrdl(const int *kind, const int *element, const int *number, int *present, int *ni, int *nf,
           int *nd, int *nw, int *error) {
  return call<decltype(&gmdrdl)>(GMDRDL, error, kind, element, number, present, ni, nf, nd, nw,
                                 error);
}

int gmdrdv(const int *kind, const int *element, const int *number, int *present, int *ni,
           int *ints, int *nf, float *singles, int *nd, double *doubles, int *nw, char *words,
           int *error) {
  return call<decltype(&gmdrdv)>(GMDRDV, error, kind, element, number, present, ni, ints, nf,
                                 singles, nd, doubles, nw, words, error);
}

int girmat(const int *kind, const int *element, int *count, double *values, int *error) {
  return call<decltype(&girmat)>(GIRMAT, error, kind, element, count, values, error);
}

int girtex(const int *kind, const int *element, const int *one, int *length, char *text, int *a,
           int *b, int *c, int *error) {
  return call<decltype(&girtex)>(GIRTEX, error, kind, element, one, length, text, a, b, c, error);
}

int gicsma(const int *kind, const double *surface, const double *volume, int *error) {
  return call<decltype(&gicsma)>(GICSMA, error, kind, surface, volume, error);
}

int gsdiel(const int *kind, const int *element, const double *mass, double *results, int *stack,
           int *error) {
  return call<decltype(&gsdiel)>(GSDIEL, error, kind, element, mass, results, stack, error);
}

int gcwbox(const int *kind, const int *element, int *value, double *lower, double *upper,
           int *error) {
  return call<decltype(&gcwbox)>(GCWBOX, error, kind, element, value, lower, upper, error);
}

int girwdi(const int *kind, const int *instance, int *detail, double *placement, int *error) {
  return call<decltype(&girwdi)>(GIRWDI, error, kind, instance, detail, placement, error);
}

int gicdet(const int *kind, const int *detail, int *error) {
  return call<decltype(&gicdet)>(GICDET, error, kind, detail, error);
}

int gicmas(const int *kind, int *error) {
  return call<decltype(&gicmas)>(GICMAS, error, kind, error);
}

void gumat6(const double *x, const double *y, const double *z, const double *placement,
            double *xo, double *yo, double *zo) {
  if (auto fn = bound<decltype(&gumat6)>(GUMAT6)) fn(x, y, z, placement, xo, yo, zo);
}

int gircur(const int *kind, int *value, int *layer, int *error) {
  return call<decltype(&gircur)>(GIRCUR, error, kind, value, layer, error);
}

int girfcu(const int *kind, int *filter, int *error) {
  return call<decltype(&girfcu)>(GIRFCU, error, kind, filter, error);
}

int gircfl(const int *kind, const int *filter, int *definition, int *error) {
  return call<decltype(&gircfl)>(GIRCFL, error, kind, filter, definition, error);
}

int giccla(const int *kind, const int *layer, int *error) {
  return call<decltype(&giccla)>(GICCLA, error, kind, layer, error);
}

int gicfil(const int *kind, const int *filter, const int *definition, const int *zero, int *error) {
  return call<decltype(&gicfil)>(GICFIL, error, kind, filter, definition, zero, error);
}

int gibnbl(const int *kind, int *count, int *error) {
  return call<decltype(&gibnbl)>(GIBNBL, error, kind, count, error);
}

int gibrea(const int *kind, const int *number, int *length, char *text, char *tag, int *error) {
  return call<decltype(&gibrea)>(GIBREA, error, kind, number, length, text, tag, error);
}

int gircdr(const int *model, int *draft, int *error) {
  return call<decltype(&gircdr)>(GIRCDR, error, model, draft, error);
}

int gicdrf(const int *model, const int *draft, int *error) {
  return call<decltype(&gicdrf)>(GICDRF, error, model, draft, error);
}

int gisdrf(const int *model, int *cursor, int *end, int *error) {
  return call<decltype(&gisdrf)>(GISDRF, error, model, cursor, end, error);
}

int gisvi1(const int *model, const int *draft, int *cursor, int *end, int *error) {
  return call<decltype(&gisvi1)>(GISVI1, error, model, draft, cursor, end, error);
}

int giride(const int *model, const int *element, char *name, int *error) {
  return call<decltype(&giride)>(GIRIDE, error, model, element, name, error);
}

int girvie(const int *model, const int *view, int *r1, int *r2, int *r3, int *plane, double *r5,
           double *r6, double *r7, int *r8, double *position, int *r10, int *r11, int *error) {
  return call<decltype(&girvie)>(GIRVIE, error, model, view, r1, r2, r3, plane, r5, r6, r7, r8,
                                 position, r10, r11, error);
}

int gicbpl(const int *model, const int *plane, int *error) {
  return call<decltype(&gicbpl)>(GICBPL, error, model, plane, error);
}

int gicaxm(const int *mode, int *error) {
  return call<decltype(&gicaxm)>(GICAXM, error, mode, error);
}

int girddi(const int *model, const int *ditto, int *detail, int *error) {
  return call<decltype(&girddi)>(GIRDDI, error, model, ditto, detail, error);
}

int gmdrds(const int *model, const int *element, int *count, const int *number, int *error) {
  return call<decltype(&gmdrds)>(GMDRDS, error, model, element, count, number, error);
}

int gmdwri(const int *model, const int *element, const int *number, const int *a, const int *b,
           const int *c, int *w1, const int *d, int *w2, const int *e, char *field8, int *error) {
  return call<decltype(&gmdwri)>(GMDWRI, error, model, element, number, a, b, c, w1, d, w2, e,
                                 field8, error);
}

int girscr(const int *one, int *count, int *value, int *second, int *first, double *reals,
           double *arrays, int *error) {
  return call<decltype(&girscr)>(GIRSCR, error, one, count, value, second, first, reals, arrays,
                                 error);
}

int gicscr(const int *one, const int *count, const int *value, const int *second, const int *first,
           const double *reals, const double *arrays, int *error) {
  return call<decltype(&gicscr)>(GICSCR, error, one, count, value, second, first, reals, arrays,
                                 error);
}

int gylinm(const int *one, const char *standard, int *error) {
  return call<decltype(&gylinm)>(GYLINM, error, one, standard, error);
}

int gycttc(const int *a, const int *b, const int *triple, const int *c, const double *d,
           const int *pair, const double *anchor, const double *e, const int *f, const int *len,
           const char *string, int *text, int *error) {
  return call<decltype(&gycttc)>(GYCTTC, error, a, b, triple, c, d, pair, anchor, e, f, len, string,
                                 text, error);
}

int gymtap(const int *model, const int *text, const int *two, const int *justification,
           int *error) {
  return call<decltype(&gymtap)>(GYMTAP, error, model, text, two, justification, error);
}

int gyraxd(const int *model, const int *text, int *group, int *a, int *b, char *font, double *reals,
           int *height_mode, int *c, char *name, int *linetype, double *thickness, int *colour,
           int *error) {
  return call<decltype(&gyraxd)>(GYRAXD, error, model, text, group, a, b, font, reals, height_mode,
                                 c, name, linetype, thickness, colour, error);
}

int gymaxd(const int *model, const int *text, const int *group, const int *a, const int *b,
           const char *font, const double *reals, const int *height_mode, const int *c,
           const char *name, const int *linetype, const double *thickness, const int *colour,
           int *error) {
  return call<decltype(&gymaxd)>(GYMAXD, error, model, text, group, a, b, font, reals, height_mode,
                                 c, name, linetype, thickness, colour, error);
}

int gimnam(const int *model, char *ddname, char *name, int *error) {
  return call<decltype(&gimnam)>(GIMNAM, error, model, ddname, name, error);
}

int gifres(const char *ddname, int *error) {
  return call<decltype(&gifres)>(GIFRES, error, ddname, error);
}

int gifall(const char *ddname, const char *on, const char *disposition, const int *a, int *error) {
  return call<decltype(&gifall)>(GIFALL, error, ddname, on, disposition, a, error);
}

int gishet(const char *ddname, int *r1, int *r2, int *error) {
  return call<decltype(&gishet)>(GISHET, error, ddname, r1, r2, error);
}

int giscre(const char *title, const int *a, const double *scale, const double *point, const int *b,
           const int *c, int *error) {
  return call<decltype(&giscre)>(GISCRE, error, title, a, scale, point, b, c, error);
}

int giswad(const int *model, const char *field, const double *size, const double *scale,
           const int *a, const double *corner, const double *point, const int *b, int *result,
           int *error) {
  return call<decltype(&giswad)>(GISWAD, error, model, field, size, scale, a, corner, point, b,
                                 result, error);
}

int gisend(int *error) {
  return call<decltype(&gisend)>(GISEND, error, error);
}

int g7mswa(const int *kind, const int *handle, const int *a, const int *b, int *error) {
  return call<decltype(&g7mswa)>(G7MSWA, error, kind, handle, a, b, error);
}

int g7mlso(int *stack, int *count, int *error) {
  return call<decltype(&g7mlso)>(G7MLSO, error, stack, count, error);
}

int g7mmat(const int *handle, double *placement, int *error) {
  return call<decltype(&g7mmat)>(G7MMAT, error, handle, placement, error);
}

int g7mmov(const int *handle, const int *current, const double *placement, const int *mode,
           int *error) {
  return call<decltype(&g7mmov)>(G7MMOV, error, handle, current, placement, mode, error);
}

int gicwwf(const int *kind, const int *zero, int *error) {
  return call<decltype(&gicwwf)>(GICWWF, error, kind, zero, error);
}

int gircsa(const int *mode, int *value, int *error) {
  return call<decltype(&gircsa)>(GIRCSA, error, mode, value, error);
}

int giccax(const int *mode, const int *value, int *error) {
  return call<decltype(&giccax)>(GICCAX, error, mode, value, error);
}

int girenv(int *creation, int *axis, int *environment, int *error) {
  return call<decltype(&girenv)>(GIRENV, error, creation, axis, environment, error);
}

int gionum(const int *kind, int *count, int *error) {
  return call<decltype(&gionum)>(GIONUM, error, kind, count, error);
}
