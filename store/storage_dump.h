// Debug dumps of the session store: the whole store as an object-set text
// file in the exchange directory (option "exchangemap"), or one object with
// the sub-objects it leads to on standard output. The dialog routines and
// the multi-creation request write them at points of their own choosing.
#pragma once

// The whole store to "<exchange directory>/storage.dmp".
void cst_storage_dump();

// With the id of a stored object: prints the object and its sub-objects on
// standard output, depth first. Per object "   slot <%s> = <%s>\n" for each
// slot in walk order, then "\n"; then by its "type": a "Document" goes on
// with each component of doccoms in order, then each relation of rels in
// order; a "RelDescriptor" with the child Document its lower names; a
// "DocComponent" with each plot file record of PLOTFILES in order; a
// "PlotFile" ends there; any other type (or none) prints "UNKNOWN TYPE %s\n"
// with the type (null prints 0, as printf forms do) and ends there. An object
// reached a second time (a cycle in a damaged tree) and ids that name no
// object are passed over, so the print always ends.
//
// Otherwise (null id, or one that names no object) writes the whole store to
// "<exchange directory>/storage.dmp" when the file name is null or empty,
// else to "<exchange directory>/<file name>". Without an exchange directory
// nothing is written. A file that cannot be written is left to the
// object-set file writer.
void cst_storage_debug(const char *id, const char *file);

// (length, id), (length, file name). An id field that is blank (or of length
// 0) is no id: the store goes to the named file ("storage.dmp" when that is
// blank too). With an id (cut to 9 characters) the file name is not passed
// on, so an id that names no object writes "storage.dmp".
void cst_storage_debug_f(const int *idlen, const char *id, const int *namelen, const char *name);
