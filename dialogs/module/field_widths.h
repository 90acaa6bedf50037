// The widths of the blank-padded fields the dialog routines hand each other,
// CATIA and the store (dialog_state.h's records are made of them). A field
// holds its text blank-padded to exactly this many characters, without a
// terminator.
#pragma once

namespace dialog_fields {

constexpr int kIdWidth = 30;          // a Document's or DocComponent's id
constexpr int kDdWidth = 8;           // a DD name
constexpr int kDlWidth = 24;          // a DL name
constexpr int kDirWidth = 44;         // a directory, a data-set name to CATIA
constexpr int kDeclWidth = 64;        // the name of a CATIA declaration
constexpr int kOwnerWidth = 27;       // the owner of a CATIA declaration
constexpr int kValueWidth = 250;      // a declaration's or an option's value
constexpr int kTitleWidth = 80;       // a model's title, a component's DESCRIPTION
constexpr int kModelNameWidth = 88;   // how CATIA names a model: DD name, then title
constexpr int kLocationWidth = 250;   // a model file's EXTERNAL_LOCATION
constexpr int kModuleNameWidth = 8;   // option "module-name", edbglo's module_name
constexpr int kMessageWidth = 35;     // a text in CATIA's message line
constexpr int kKeyWidth = 10;         // a help key
constexpr int kChoiceWidth = 80;      // a panel's choice
constexpr int kStatusWidth = 100;     // a command status line
constexpr int kPanelLineWidth = 170;  // a line of the update and model-list panels
constexpr int kListIndexWidth = 80;   // a list's "INDEX": the name of its key column

}  // namespace dialog_fields
