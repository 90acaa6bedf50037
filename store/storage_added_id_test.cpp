/*
 * Tests the added-id slots of store objects: setting, reading and removing ADDED_ID, the indexed
 * search over its values, and the ADDED_ID_COPY slot. It also checks how an origin search maps a
 * reply object back to the added object by the reply's type, and the dialog twins with their cut
 * and padded fields.
 */
#include "store/storage_added_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/dialog_field.h"
#include "store/docfile.h"
#include "store/docfile_test_util.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/plotfile.h"
#include "tests/support/capture.h"

using kxcomp::Field;
using kxcomp::or_null;

namespace {

class AddedId : public kxcomp::Store {};

}  // namespace

TEST_F(AddedId, SlotsAndSearch) {
  std::string a = doc(), b = doc();
  EXPECT_EQ(cst_storage_added_id_exists(a.c_str()), 0);
  cst_storage_added_id_set(a.c_str());
  EXPECT_EQ(or_null(cst_storage_added_id(a.c_str())), a);
  // Preset to "keep" so a miss can be shown to leave the buffer as it was.
  char buf[CST_ID_BUFLEN] = "keep";
  EXPECT_EQ(cst_storage_added_id_found(a.c_str(), buf), 1);
  EXPECT_EQ(std::string(buf), a);
  std::strcpy(buf, "keep");
  // b never got ADDED_ID, and the search matches ADDED_ID values only, so b's id finds nothing.
  EXPECT_EQ(cst_storage_added_id_found(b.c_str(), buf), 0);
  EXPECT_EQ(cst_storage_added_id_found("", buf), 0);
  EXPECT_STREQ(buf, "keep") << "not found: the buffer is untouched";
  cst_storage_added_id_rm(a.c_str());
  // After the removal the index no longer answers with a.
  EXPECT_EQ(cst_storage_added_id_found(a.c_str(), buf), 0);

  // The twins read b's id back out of a field of length 10, cut to 9 characters.
  Field f(10, b);
  int result = -1;
  cst_storage_added_id_set_f(&f.len, f.in());
  // The exists twin gives its answer both as the result and through the last argument.
  EXPECT_EQ(cst_storage_added_id_exists_f(&f.len, f.in(), &result), 1);
  EXPECT_EQ(result, 1);
  cst_storage_added_id_rm_f(&f.len, f.in());
  EXPECT_EQ(cst_storage_added_id_exists(b.c_str()), 0);

  // One length for both fields, each cut to 9 characters.
  std::string id12 = b + std::string(12 - b.size(), ' ');
  // b padded with blanks to 12; the single length 12 serves both fields, so "1234567890AB" is cut
  // to the 9 characters "123456789".
  std::string both = id12;
  Field text(12, "1234567890AB");
  int len = 12;
  cst_storage_added_id_cp_set_f(&len, both.c_str(), text.in());
  EXPECT_STREQ(cst_storage_added_id_cp(b.c_str()), "123456789");
  EXPECT_EQ(cst_storage_added_id_cp_exists(b.c_str()), 1);
  cst_storage_added_id_cp_rm(b.c_str());
  EXPECT_EQ(cst_storage_added_id_cp(b.c_str()), nullptr);
}

// A reply object's workbench id is the provisional id the request sent: the
// store id of the added object, which that object holds in ADDED_ID.
TEST_F(AddedId, OriginByType) {
  // One added object of each kind the origin search knows: a Document, a RelDescriptor, and a
  // DocComponent under the added Document.
  std::string added_doc = doc(), added_rel, added_comp;
  char id[CST_ID_BUFLEN];
  cst_docrel_create(id);
  added_rel = id;
  cst_docfile_create(added_doc.c_str(), id);
  added_comp = id;
  for (const std::string &a : {added_doc, added_rel, added_comp})
    cst_storage_added_id_set(a.c_str());

  // Reply objects carry the added object's store id as their workbench id: edesc_id for the
  // Document, nha_id for the relation, ID for the component.
  std::string reply_doc = doc();
  cst_document_exdesc_set(reply_doc.c_str(), added_doc.c_str());
  cst_docrel_create(id);
  std::string reply_rel = id;
  cst_docrel_nha_id_set(reply_rel.c_str(), added_rel.c_str());
  cst_docfile_create(reply_doc.c_str(), id);
  std::string reply_comp = id;
  cst_docfile_id_set(reply_comp.c_str(), added_comp.c_str());

  struct {
    std::string reply, origin;
  } cases[] = {{reply_doc, added_doc}, {reply_rel, added_rel}, {reply_comp, added_comp}};
  for (auto &c : cases) {
    char buf[CST_ID_BUFLEN];
    cst_id_copy(buf, c.reply.c_str());
    // The origin search reads the reply's workbench id by its type, finds the object whose
    // ADDED_ID equals it, and writes that id into buf.
    EXPECT_EQ(cst_storage_added_id_origin(buf), 1) << c.reply;
    EXPECT_EQ(std::string(buf), c.origin);
  }

  // The added object itself, an absent one, one whose id matches nothing.
  char buf[CST_ID_BUFLEN];
  cst_id_copy(buf, added_doc.c_str());
  // added_doc holds ADDED_ID itself, so it is no reply: 0 and the buffer unchanged.
  EXPECT_EQ(cst_storage_added_id_origin(buf), 0);
  EXPECT_EQ(std::string(buf), added_doc) << "the buffer as it was";
  // "999" names no object.
  std::strcpy(buf, "999");
  EXPECT_EQ(cst_storage_added_id_origin(buf), 0);
  std::string fresh = doc();
  cst_id_copy(buf, fresh.c_str());
  EXPECT_EQ(cst_storage_added_id_origin(buf), 0) << "an empty edesc_id finds nothing";

  char plot[CST_ID_BUFLEN];
  // A PlotFile is none of the three known types, so the search prints its type and gives 0.
  cst_plotfile_create(plot);
  cst_id_copy(buf, plot);
  std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(cst_storage_added_id_origin(buf), 0); });
  EXPECT_EQ(out, "UNKNOWN TYPE PlotFile\n");

  Field f(10, reply_comp);
  int status = -1;
  // Found: status 0 and the field holds added_comp, blank-padded to 10.
  cst_storage_added_id_origin_f(&f.len, f.out(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.text(), Field(10, added_comp).text());
  Field g(10, added_doc);
  // added_doc has ADDED_ID itself, so status 1 and the field keeps its text.
  cst_storage_added_id_origin_f(&g.len, g.out(), &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(g.text(), Field(10, added_doc).text());
}
