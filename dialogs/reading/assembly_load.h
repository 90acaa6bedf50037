// Loading the store's document tree into the CATIA session after a READ or
// a REREAD: the models not yet loaded are read at their absolute placement,
// those still loaded are moved there, the swap and active models are
// settled, the models that could not be loaded are reported and taken out
// of the store, drawing frames are redrawn, every model gets its title and
// the store goes back into CATIA application data.
#pragma once

// Dialog routine, no arguments; answers 0 and shows its result with gueror:
// 20504 when everything loaded; 20641 (parameters: the first five error
// numbers and descriptions) when some models could not be loaded; 20655
// when the store has no root document; 20974 when a document id cannot be
// taken from the tree's list; CATIA's code when a CATIA call on the road
// fails; the write-back's error when the store cannot be written back.
//
// After a READ whose request step failed (dbrakt), the dialog still calls
// this step: it then loads nothing and shows nothing, so that the previous
// tree is not loaded again under the failed request's message.
int dbrass();
