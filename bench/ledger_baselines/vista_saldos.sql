-- The current-balance view read whole (the program's side of the view row).
DROP TABLE IF EXISTS bare;
CREATE TABLE bare AS SELECT * FROM VE_SALDOSCTA;
