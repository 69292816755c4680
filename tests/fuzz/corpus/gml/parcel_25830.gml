<?xml version="1.0" encoding="UTF-8"?>
<gml:FeatureCollection xmlns:gml="http://www.opengis.net/gml/3.2" xmlns:cp="http://inspire.ec.europa.eu/schemas/cp/4.0">
<gml:featureMember><cp:CadastralParcel gml:id="p1">
<cp:geometry><gml:MultiSurface gml:id="ms1" srsName="urn:ogc:def:crs:EPSG::25830">
<gml:surfaceMember><gml:Surface gml:id="s1" srsName="urn:ogc:def:crs:EPSG::25830"><gml:patches><gml:PolygonPatch><gml:exterior><gml:LinearRing>
<gml:posList srsDimension="2" count="5">440240 4474227 440340 4474227 440340 4474287 440240 4474287 440240 4474227</gml:posList>
</gml:LinearRing></gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface></gml:surfaceMember>
</gml:MultiSurface></cp:geometry></cp:CadastralParcel></gml:featureMember></gml:FeatureCollection>
