/* Links player.dll as nothing but its resources: the default script would
   add an empty code section, an empty export table and a terminated (empty)
   import table. */
SECTIONS
{
  .rsrc __image_base__ + __section_alignment__ : { *(.rsrc) *(SORT(.rsrc$*)) }
  .reloc BLOCK(__section_alignment__) : { *(.reloc) }
  /DISCARD/ : { *(*) }
}
