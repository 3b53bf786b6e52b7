/* Search (S, and L to search again) and Next area (N). */
#ifndef VW_SEARCH_H
#define VW_SEARCH_H

/* With `again` set and a remembered string, searches for it without
 * asking; otherwise asks for a new string first. */
void vq_search(int again);
void vq_next_area(void);

#endif
