-- The demo's web shop after the fixture of tests/fixtures/loja: its orders
-- are of VEXA's products (product_id and model the product's code, the name
-- and price storelink sends: PVENDA_ECOMMECE when set, else PVENDA) and dated
-- in the demo's April 2026. The catalogue itself is sent by storelink
-- (storelink_demo_catalogo) once the database is made.

DELETE FROM order_product;
INSERT INTO order_product (order_id, product_id, name, model, quantity, price, total) VALUES
  (101, 1, 'CAFÉ TORRADO E MOÍDO 500G', '1', 2, 19.9000, 39.8000),
  (101, 2, 'AÇÚCAR CRISTAL 1KG', '2', 2, 5.4900, 10.9800),
  (102, 1, 'CAFÉ TORRADO E MOÍDO 500G', '1', 1, 19.9000, 19.9000),
  (103, 11, 'ÓLEO DE SOJA 900ML', '11', 5, 7.9900, 39.9500),
  (104, 3, 'ARROZ TIPO 1 5KG', '3', 2, 27.9000, 55.8000),
  (104, 4, 'FEIJÃO CARIOCA 1KG', '4', 3, 8.9900, 26.9700),
  (104, 5, 'REFRIGERANTE GUARANÁ 2L', '5', 2, 9.5000, 19.0000),
  (105, 1, 'CAFÉ TORRADO E MOÍDO 500G', '1', 1, 19.9000, 19.9000),
  (107, 2, 'AÇÚCAR CRISTAL 1KG', '2', 1, 5.4900, 5.4900),
  (108, 8, 'DETERGENTE LÍQUIDO NEUTRO 500ML', '8', 2, 2.7900, 5.5800);

UPDATE `order` SET total = CASE order_id
    WHEN 101 THEN 50.7800 WHEN 102 THEN 19.9000 WHEN 103 THEN 39.9500 WHEN 104 THEN 86.7700
    WHEN 105 THEN 19.9000 WHEN 106 THEN 0.0000 WHEN 107 THEN 5.4900 WHEN 108 THEN 5.5800 END,
  date_added = CASE order_id
    WHEN 103 THEN '2026-04-01 08:05:00' WHEN 101 THEN '2026-04-06 10:15:00' WHEN 102 THEN '2026-04-07 16:40:00'
    WHEN 104 THEN '2026-04-08 11:20:00' WHEN 105 THEN '2026-04-09 09:00:00' WHEN 106 THEN '2026-04-10 10:00:00'
    WHEN 107 THEN '2026-04-13 15:00:00' WHEN 108 THEN '2026-04-14 16:00:00' END;
UPDATE `order` SET date_modified = date_added;
UPDATE `order` SET date_modified = '2026-04-02 09:00:00' WHERE order_id = 103;

UPDATE order_total SET `value` = 50.7800 WHERE order_id = 101;
UPDATE order_total SET `value` = 101.7700 WHERE order_id = 104 AND `code` = 'sub_total';
UPDATE order_total SET `value` = 86.7700 WHERE order_id = 104 AND `code` = 'total';
