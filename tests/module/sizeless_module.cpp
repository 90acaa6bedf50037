// A module whose cathead and lmfonc carry no symbol size, as a module
// written in assembler may have, and whose routine table never closes: the
// loader has only the module's own extent to bound its reading.
extern "C" int sizeless_entry() {
  return 0;
}

__asm__(R"(
  .pushsection .data
  .p2align 3
  .globl cathead
  .type cathead, @object
cathead:
  .zero 12
  .ascii "2026-01-01 00:00"
  .long 0x02000000
  .quad cathead + 40
  .long 0
  .ascii "BINDER  "
  .long 48
  .long 0x40000000
  .long 0
  .quad sizeless_entry
  .quad 0
  .quad 0
sizeless_table:
  .ascii "ONE"
  .zero 13
  .quad sizeless_entry
  .globl lmfonc
  .type lmfonc, @object
lmfonc:
  .quad sizeless_table
  .popsection
)");
