// Names and files of the models of the CATIA session: writing a model to its
// file, renaming one model or the whole loaded tree, and settling the DD
// name under which a component's model file is found.
//
// CATIA names a model file by its DD name (8) and its title (80), joined
// into one name of 88 with the keyword "FILE". Component ids are fields of
// 30. Dialog calling convention: every argument by reference, texts as
// blank-padded fields of those widths, no lengths passed; each returns 0.
// Each shows its own failure with gueror; callers read the error code only
// to decide how to go on.
#pragma once

// (DD name, title, model object, index size out, data size out, error out):
// writes the model of the object (0: the current model) to the file of DD
// name and title, and gives the file's sizes in bytes. A symbolic link at
// the title's name in the exchange directory is removed first, so the write
// makes a real file. Error: CATIA's code (1994, no such file, becomes 20944)
// or 20944 when either size is 0.
int modwri(const char *ddname, const char *title, const int *object, int *index_size,
           int *data_size, int *error);

// (DD name, title, component id, error in/out): gives the component's model
// the title under its present DD name; a blank id names the current model,
// which takes the DD name given. The error stays as it came for a CATPart
// component; a model that is not loaded, or whose title is already that,
// is left alone with error 0; a failing CATIA call leaves CATIA's code.
int modren2(const char *ddname, const char *title, const char *comid, int *error);

// Every loaded model of the tree, root first and then level by level: md2obj
// names each after its workbench file (external location without directory
// and extension), obj2md gives each its title (DESCRIPTION) back. A failing
// rename is shown by modren2 and the walk goes on.
int md2obj();
int obj2md();

// (component id, error out): the DD name of the component's model file, when
// it has none yet: the exchange map's, an allocation of its directory or DL
// name, or a new one declared under "CATIA.MODEL". A failed declaration that
// gave no DD name is shown and leaves the component without one.
int ddnset(const char *comid, int *error);
