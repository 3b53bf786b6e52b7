/* Search (S, and L to search again) and Next area (N). */
#ifndef VW_SEARCH_H
#define VW_SEARCH_H

/* Each returns the line the page is to show on top (the one found, or the
 * top it had when nothing was found), or 0 when the page only needs drawing
 * again (an empty search string). The pager then draws the page and calls
 * vq_mark_found. */

/* With `again` set and a remembered string, searches for it without
 * asking; otherwise asks for a new string first. */
long vq_search(int again);
long vq_next_area(void);
/* Highlights the string the last search found on the prompt row; nothing
 * when it found none. */
void vq_mark_found(void);

#endif
