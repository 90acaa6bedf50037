// The link from a relation down to its child Document, as the conversion of
// a reply tree makes it.
#pragma once

// The relation's lower := the Document, the Document's higher := the
// relation; ids taken at most 9 characters long. An absent object is left
// alone (the other side is still set when it exists).
void reldesc_docdesc_son_set(const char *relation, const char *document);
