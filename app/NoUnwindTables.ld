/* Added to the launcher's link. zlib and a few run-time library objects
   bring DWARF unwind tables (.eh_frame, some 1.5 KB with its own section).
   Nothing in the launcher throws, and without the C run-time's start-up code
   no unwinder ever registers them, so they are dropped. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) }
}
INSERT AFTER .text;
