// The workbench's highlight requests as the package module carries them
// out, on generated assemblies of 1,000, 10,000 and 100,000 Documents
// (asmgen: fan-out 30, three components a leaf), every model loaded in the
// stand-in CATIA session:
//   HL MODEL   one document (the root) and a list of ids each naming its
//              component: every id highlights with flag 1, so every id
//              switches every highlight of the tree off first (dehlta). The
//              cost is ids x tree: per id it grows with the tree as dehlta
//              does, per id and Document it stays flat.
//   HLMODSET   1,000 items, each the path, edesc id and component ids of
//              one of the last 1,000 Documents: one dehlta, then each item
//              found from the root's relations down and lit (flag 0).
// Beside them the one dehlta alone, the ratios from interleaved rounds
// (interleaved.h). Each is checked once before it is timed: it answers
// success and shows nothing, and prints or logs no error. A request of HL
// MODEL costs ids x tree, and it runs in many rounds: it takes 200 ids at
// 1,000 Documents, 100 at 10,000 and 10 at 100,000 (where one id costs
// over half a second), and the table gives the cost per id. A smoke run
// takes 20.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/message.h"
#include "base/obj.h"
#include "base/objset.h"
#include "bench/bench_check.h"
#include "bench/bench_util.h"
#include "bench/interleaved.h"
#include "bench/read_session.h"
#include "bench/site_data.h"
#include "dialogs/selection/subassembly_select.h"
#include "package/highlight.h"
#include "standins/catia/catstand.h"
#include "standins/workbench/asmgen.h"
#include "store/docfile.h"
#include "store/docrel.h"
#include "store/document.h"
#include "store/storage.h"

namespace {

constexpr int kItems = 1000;  // of HLMODSET's request
int g_docs = 0;
int g_ids = 0;  // of this size's HL MODEL request

// The ids of HL MODEL's request at a size (a smoke run takes a few).
int ids_for(int docs) {
  return kxbench::smoke() ? 20 : docs >= 100000 ? 10 : docs >= 10000 ? 100 : 200;
}
sys_objset *g_model = nullptr;  // HL MODEL's request
sys_objset *g_set = nullptr;    // HLMODSET's request

std::string text(const char *t) {
  return t ? t : "";
}

std::vector<std::string> components(const std::string &doc) {
  std::vector<std::string> out;
  const int n = cst_document_docfile_count_get(doc.c_str());
  for (int i = 0; i < n; ++i) {
    char com[CST_ID_BUFLEN] = "";
    cst_document_docfile_get(doc.c_str(), i, com);
    out.push_back(com);
  }
  return out;
}

// The relation path of a Document below a top document, as the workbench
// names it: the nha ids of the relations from the top document's first
// one down to the Document's own ("" for a top document).
std::string path_of(const std::string &doc, const std::string &root) {
  std::vector<std::string> nhas;
  std::string at = doc;
  while (true) {
    const std::string rel = text(cst_document_get(at.c_str(), "higher"));
    const std::string parent = text(cst_docrel_get(rel.c_str(), "upper"));
    if (rel.empty() || parent.empty() || parent == root) break;
    nhas.push_back(text(cst_docrel_get(rel.c_str(), "nha_id")));
    at = parent;
  }
  std::string path;
  for (auto it = nhas.rbegin(); it != nhas.rend(); ++it)
    path += (path.empty() ? "{" : " {") + *it + "}";
  return path;
}

sys_obj *object(sys_objset *set, const std::string &key) {
  sys_obj *o = nullptr;
  sys_objset_obj_create(set, key.c_str(), &o);
  return o;
}

void prepare(int docs) {
  if (g_docs == docs) return;
  sys_objset *tree = asmgen_tree(docs);
  kxbench::read_session(tree);
  sys_objset_rm(&tree);
  char root[CST_ID_BUFLEN] = "";
  cst_storage_rootdocdesc(root);

  // HL MODEL: the root's component, named again and again.
  sys_objset_rm(&g_model);
  g_model = sys_objset_create();
  g_ids = ids_for(docs);
  const std::string wbid = text(cst_docfile_get(components(root).at(0).c_str(), "ID"));
  std::string ids;
  for (int i = 0; i < g_ids; ++i) ids += (i ? " {" : "{") + wbid + "}";
  sys_obj *o = object(g_model, "ROOT");
  sys_obj_slot_set(o, "NHA_ID_LIST", "");
  sys_obj_slot_set(o, "EDESC_ID", "ROOT");
  sys_obj_slot_set(o, "ID", ids.c_str());

  // HLMODSET: the last 1,000 Documents below the root, one item each.
  sys_objset_rm(&g_set);
  g_set = sys_objset_create();
  std::string items;
  int item = 0;
  for (const kxbench::StoredDocument &d : kxbench::stored_documents()) {
    if (d.id == root || d.edesc.size() < 2 || std::atoi(d.edesc.c_str() + 1) < docs - kItems)
      continue;
    std::string comids;
    for (const std::string &com : components(d.id))
      comids += (comids.empty() ? "{" : " {") + text(cst_docfile_get(com.c_str(), "ID")) + "}";
    const std::string key = "I" + std::to_string(++item);
    sys_obj *i = object(g_set, key);
    sys_obj_slot_set(i, "NHA_ID_LIST", path_of(d.id, root).c_str());
    sys_obj_slot_set(i, "EDESC_ID", d.edesc.c_str());
    sys_obj_slot_set(i, "ID", comids.c_str());
    items += (items.empty() ? "{" : " {") + key + "}";
  }
  sys_obj_slot_set(object(g_set, "ROOT"), "ITEMLIST", items.c_str());
  g_docs = docs;
}

// A highlight request carried out once: "" when it answered 1 and showed
// nothing.
template <class Request>
std::string carried_out(Request request) {
  catstand_log_clear();
  const int result = request();
  if (result != 1) return "the request answered " + std::to_string(result);
  if (!catstand_shown().empty()) return "it showed " + std::to_string(catstand_shown()[0]);
  return "";
}

void BM_HlModel(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, [] {
        return carried_out(
            [] { return gii_highlight_model(sys_objset_obj_get(g_model, "ROOT"), 1); });
      }))
    return;
  for (auto _ : state)
    if (gii_highlight_model(sys_objset_obj_get(g_model, "ROOT"), 1) != 1)
      state.SkipWithError("HL MODEL failed");
  state.counters["ids"] = g_ids;
}

void BM_HlModSet(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(
          state, [] { return carried_out([] { return gii_highlight_set_of_models(g_set); }); }))
    return;
  for (auto _ : state)
    if (gii_highlight_set_of_models(g_set) != 1) state.SkipWithError("HLMODSET failed");
}

void BM_Dehlta(benchmark::State &state) {
  prepare(static_cast<int>(state.range(0)));
  if (!kxbench::succeeds_once(state, [] {
        catstand_log_clear();
        int ier = 0;
        dehlta(&ier);
        return ier == 0 && catstand_shown().empty();
      }))
    return;
  for (auto _ : state) {
    int ier = 0;
    dehlta(&ier);
    if (ier != 0) state.SkipWithError("dehlta failed");
  }
}

// HL MODEL per id beside one dehlta, in seconds, and per id and 1,000
// Documents, from interleaved rounds. False, the reason printed, when a
// round failed.
bool print_per_id(const kxbench::RateReporter &reporter) {
  std::printf("\n%10s %6s %16s %16s %20s %22s\n", "documents", "ids", "HL MODEL s/id", "dehlta s",
              "ratio (least-most)", "s/id per 1000 docs");
  std::map<int, double> per_id_doc;
  for (int n : kxbench::kPairSizes) {
    const std::string arg = "/" + std::to_string(n);
    const std::string hl = "BM_HlModel" + arg, de = "BM_Dehlta" + arg;
    if (!reporter.seconds.count(hl) || !reporter.seconds.count(de)) continue;
    kxbench::Interleaved rounds;
    if (!rounds.run({hl, de}, kxbench::pair_rounds(n >= 100000 ? 5 : 7))) {
      std::printf("ERROR OCCURRED: %s\n", rounds.failure().c_str());
      return false;
    }
    const int ids = ids_for(n);
    const double per_id = rounds.median_seconds(hl) / ids;
    kxbench::Spread ratio = rounds.time_ratio(hl, de);
    ratio.median /= ids;
    ratio.min /= ids;
    ratio.max /= ids;
    per_id_doc[n] = per_id / n * 1000;
    std::printf("%10d %6d %16.6f %16.6f %20s %22.6f\n", n, ids, per_id, rounds.median_seconds(de),
                kxbench::spread_text(ratio).c_str(), per_id_doc[n]);
  }
  if (per_id_doc.count(10000) && per_id_doc.count(100000))
    std::printf("HL MODEL per id and Document, 10,000 -> 100,000: x%.2f; per id: x%.2f\n",
                per_id_doc[100000] / per_id_doc[10000],
                per_id_doc[100000] / per_id_doc[10000] * 10);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  kxbench::pin_heap();
  kxbench::site_options();
  sys_err_message_output_set(0);
  sys_err_logfile_set(nullptr);
  for (int n : kxbench::kPairSizes) {
    if (kxbench::smoke() && n > 1000) break;
    kxbench::register_sized("BM_HlModel", BM_HlModel, n);
    kxbench::register_sized("BM_HlModSet", BM_HlModSet, n);
    kxbench::register_sized("BM_Dehlta", BM_Dehlta, n);
  }
  benchmark::Initialize(&argc, argv);
  kxbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = reporter.exit_status();
  if (status == 0 &&
      (!print_per_id(reporter) ||
       !kxbench::print_pair(reporter, "BM_HlModSet", "BM_Dehlta", "HLMODSET s/1000 docs",
                            "dehlta s/1000 docs", 1000, 6, "documents")))
    status = 1;
  sys_objset_rm(&g_model);
  sys_objset_rm(&g_set);
  dyn_vlist_all_rm();
  catstand_reset();
  cst_storage_rm();
  benchmark::Shutdown();
  return status;
}
