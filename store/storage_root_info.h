// The root info file: a small text file through which the package module,
// when it ends, leaves the identity of a single-model assembly behind for a
// reader outside this system. Its path is the general option "stdumpfile"
// (by default "/tmp/<login>.kalvex").
//
// Content, in the object-set text format, in this order, nothing after:
//   "@ROOT\n"
//   "{CTITEM_ID} %s\n"  when the chosen Document has CTITEM_ID ("{CTITEM_ID}\n" when empty)
//   "{EDESC_ID} %s\n"   always: ID of the chosen component ("{EDESC_ID}\n" when empty or absent)
//   "{CLASSNAME} %s\n"  when the component has CLASSNAME ("{CLASSNAME}\n" when empty)
// and the file's permission bits are 0666 whatever the file creation mask, so
// the next session, whoever runs it, can write it again.
//
// The choice: a root Document (storage.h) with components must have
// exactly one, and the Document is the root; a root without components must
// have exactly one relation, whose child Document must have exactly one
// component, and the Document is that child.
//
// The path is predictable and usually in /tmp, so the file is opened without
// following a symbolic link planted at it and is written only when what is
// there is a regular file with a single link (a planted hard link would
// otherwise let the truncation and the mode reach another file). It is
// emptied only once it has passed these checks.
#pragma once

// 1 when written. 0, with nothing written and an existing file left as it
// was, when there is no root Document, the root holds no single model, the
// path is empty, or the path cannot be opened as described; 0 too when a
// write fails after the file was emptied.
int cst_storage_root_info_write();
// 0 when written, 1 when not.
int cst_storage_root_info_write_f();
