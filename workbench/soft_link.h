// The symbolic link in the exchange directory (option "exchangemap") from a
// model's title-derived file name (catu_filename_create_from_title_and_path)
// to the model file the workbench delivered under its own name. CATIA finds
// a model by its title; the workbench names the file after its external
// location; the link lets both names reach one file.
//
// The link is made and removed with the file system calls, never through a
// shell, so any character of a title or a location is safe. It is relative
// ("./name"), so the directory may move as a whole.
#pragma once

// Links the title-derived path of the component's DESCRIPTION to the file
// named by the last part of its EXTERNAL_LOCATION in the exchange
// directory. 1 when the link was made; 0 when none is needed (the location,
// or the model file it names in the exchange directory, is the
// title-derived path: Info "symbolic link not needed, names do not
// differ"), when the model file is missing (Info "Model %s does not exist";
// also for a location without a file name, or "." or "..", and for an
// empty exchange directory, which would put the link in the working
// directory), when a file that is not a symbolic link stands at the
// title-derived path (Info "can't create symbolic link %s to %s"; a link
// there, stale or not, is replaced), or when the link cannot be made (Info
// "symbolic link %s to %s could not be created"). At option "debug" above
// 45 the Info messages "Title = %s" and "Exloc = %s" trace the paths.
int soft_link_to_model_create(const char *comid);
// (component id), error out: 0 when the link was made, else 1.
void soft_link_to_model_create_f(const int *idlen, const char *comid, int *error);

// (title): removes the title-derived path in the exchange directory when it
// is a symbolic link; a regular file of that name stays, and nothing is
// touched without an exchange directory.
void unlink_model_soft_link_f(const int *len, const char *title);
