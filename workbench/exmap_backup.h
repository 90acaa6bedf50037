// Backups of the model files in the exchange directory (option
// "exchangemap") around a READ: the files are moved aside as "name.bak"
// before the request, so the read delivers fresh ones, and afterwards each
// backup either goes (the read delivered its model again) or comes back.
//
// The directory's entries are listed first and then acted on, in directory
// order, so a renamed entry is never met a second time. Renames and removals
// are the file system calls; nothing runs through a shell. A failed rename
// is passed over and nothing done before it is undone.
#pragma once

// Renames every regular file or symbolic link whose extension (path.h) is
// "model" or "CATPart", compared exactly, to its name with ".bak" appended.
// 0; 1 with the Error "unable to open %s" when the directory cannot be
// opened.
int rename_all_exmap_models();
int rename_all_exmap_models_f();  // the same

// For every regular file or symbolic link with the extension "bak": when the
// file of its name without that extension exists, the backup is removed
// (Info "%s will be removed" at option "debug" above 45), else it is renamed
// back to that name. 0; 1 as above.
int restore_exmap_bak_files();
int restore_exmap_bak_files_f();  // the same
