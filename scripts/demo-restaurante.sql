-- The demo's restaurant system after the fixture of tests/fixtures/restaurante:
-- its walk-in customer is the shop's "Consumidor Final", the name its sales
-- already show and the one VEXA's customer and the printed DAV then carry;
-- its sales fall in the demo's months (March and April 2026), each as many
-- months later as it takes, so their order and hours stay as they were.

UPDATE tec_customers SET name = 'Consumidor Final' WHERE id = 1;
UPDATE tec_sales SET `date` = `date` + INTERVAL 25 MONTH;
