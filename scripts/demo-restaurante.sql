-- The demo's restaurant system after the fixture of tests/fixtures/restaurante:
-- its walk-in customer is the shop's "Consumidor Final", the name its sales
-- already show and the one VEXA's customer and the printed DAV then carry.

UPDATE tec_customers SET name = 'Consumidor Final' WHERE id = 1;
