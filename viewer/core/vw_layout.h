/* The layout of a self-viewing list: the program image (its size from its
 * own executable header), six length-prefixed site strings, the list kind,
 * then the list text. */
#ifndef VW_LAYOUT_H
#define VW_LAYOUT_H

/* The image length that the header's page count (offset 4) and last-page
 * byte count (offset 2) give. */
long vl_image_length(unsigned last_page_bytes, unsigned pages);

/* Opens the own file and reads everything in front of the list text into
 * the viewer state; with `plain_text` the list starts at offset 0. A file
 * that ends inside the header or the strings ends the viewer with a read
 * error. */
void vl_read_layout(const char *own_path, int plain_text);

#endif
